// morvexa::Analyzer: one engine of its own over a model's shared stores,
// UTF-8 text in through the text layer (api/text), tokens with exact
// offsets out.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "api/cxx/model_impl.h"
#include "api/text/traditional_fold.h"
#include "api/main_system.h"
#include "api/model_stores.h"
#include "api/state.h"
#include "api/text/engine_text.h"
#include "api/text/text_tokens.h"
#include "keywords/keywords.h"
#include "keywords/tfidf.h"
#include "lexicon/idf_table.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_map.h"
#include "lexicon/pos_table.h"
#include "morvexa.hpp"
#include "segment/search_parts.h"

namespace morvexa {
namespace {

constexpr uint32_t kNoOffset = std::numeric_limits<uint32_t>::max();
// Engine text analysed per piece when only tokens are wanted.
constexpr size_t kRecordPieceBytes = size_t{1} << 20;

bool MayHaveParts(TokenKind kind) {
    return kind != TokenKind::kSymbol && kind != TokenKind::kWhitespace &&
           kind != TokenKind::kPunctuation;
}

// Empties a working buffer that an unusually large text left far larger than
// `needed` elements (the engine's rule for its own buffers, api/state.h),
// giving its memory back.
template <class Container>
void ReleaseIfOversized(Container& buffer, size_t needed) {
    const size_t capacity = buffer.capacity();
    if (capacity * sizeof(buffer[0]) > kShrinkAboveBytes && capacity / kShrinkRatio > needed) {
        Container().swap(buffer);
    }
}

// Tokens that Cut, Tag and Keywords leave out.
bool IsSpace(TokenKind kind) { return kind == TokenKind::kWhitespace; }

}  // namespace

struct Analyzer::Impl {
    std::shared_ptr<SharedModel> model;
    AnalyzerOptions options;
    std::unique_ptr<CMainSystem> engine;
    CSearchParts searchParts;
    // Working memory of the last analysis.
    EngineText text;
    std::vector<Token> textTokens;
    std::vector<uint32_t> engineOffsetOf;  // UTF-8 byte offset -> engine byte offset
    std::vector<ByteSpan> parts;
    // The tag of line breaks (which the engine skips) in the analyser's tag set.
    std::string skippedSpaceTag = kSkippedWhitespaceTag;

    Impl(std::shared_ptr<SharedModel> shared, AnalyzerOptions chosen)
        : model(std::move(shared)),
          options(chosen),
          engine(std::make_unique<CMainSystem>(*model->stores, model->stores->userDict.get())),
          searchParts(*model->stores->coreDict) {
        if (!engine->Usable()) throw Error("morvexa: cannot build an analysis engine");
        if (!engine->SetPOSmap(static_cast<int32_t>(options.tagSet))) {
            throw Error("morvexa: unknown tag set");
        }
        const CPOSmap* fine = model->stores->tagMaps[0].get();
        const CPOSmap* current = engine->CurrentMap();
        if (fine != nullptr && current != nullptr) {
            const char* name = current->NameOf(fine->IndexOf(kSkippedWhitespaceTag));
            if (name != nullptr) skippedSpaceTag = name;
        }
    }

    // Converts `utf8` into `text`; throws TextError.
    void Prepare(std::string_view utf8) {
        // The engine text and the offsets need at most one element per
        // UTF-8 byte, the tokens one per character.
        const size_t needed = utf8.size() + 1;
        ReleaseIfOversized(text.gbk, needed);
        ReleaseIfOversized(text.utf8Byte, needed);
        ReleaseIfOversized(text.utf8Char, needed);
        ReleaseIfOversized(text.standIns, needed);
        ReleaseIfOversized(textTokens, needed);
        ReleaseIfOversized(engineOffsetOf, needed);
        Utf8Error error;
        if (!ToEngineText(utf8, options.invalidUtf8, text, error)) {
            throw TextError("morvexa: invalid UTF-8 at byte " + std::to_string(error.byteOffset) +
                                ": " + error.reason,
                            error.byteOffset);
        }
        if (options.foldTraditional) FoldTraditional(text, model->traditionalFold);
    }

    // Analyses `utf8` into textTokens (tags in the analyser's tag set). With
    // allRecords the engine keeps the records of the whole text (keywords
    // read them); without, it analyses a piece at a time.
    void Analyse(std::string_view utf8, bool allRecords) {
        Prepare(utf8);
        bool fit;
        if (allRecords) {
            const int32_t count = text.gbk.empty() ? 0 : engine->ParagraphProcessA(text.gbk.c_str());
            fit = BuildTokens(utf8, text, engine->Records(), static_cast<size_t>(std::max(count, 0)),
                              *model->stores->charset, textTokens);
        } else {
            fit = AnalyseInPieces(utf8);
        }
        if (!fit) throw Error("morvexa: the engine's words do not fit the text");
        if (skippedSpaceTag != kSkippedWhitespaceTag) {
            for (Token& t : textTokens) {
                if (t.kind == TokenKind::kWhitespace && t.tag == kSkippedWhitespaceTag) t.tag = skippedSpaceTag;
            }
        }
    }

    // The records of about kRecordPieceBytes of text at a time, turned into
    // tokens as they come: the records of a long text are never held whole.
    // One state of the user dictionary for the whole text.
    bool AnalyseInPieces(std::string_view utf8) {
        TokenBuilder builder(utf8, text, *model->stores->charset, textTokens);
        // Record starts are 32-bit; the engine analyses no longer text.
        if (!text.gbk.empty() && text.gbk.size() <= static_cast<size_t>(INT32_MAX)) {
            std::shared_lock<PreferWriterLock> dictionaryHeld(UserDictLock());
            const char* gbk = text.gbk.c_str();
            for (const char* from = gbk; from != nullptr && *from != '\0';) {
                from = engine->AnalyseRecordsFrom(gbk, from, kRecordPieceBytes);
                if (!builder.Add(engine->Records(), static_cast<size_t>(engine->RecordCount()))) {
                    return false;
                }
            }
        }
        return builder.Finish();
    }

    std::vector<Token> Tokens(std::string_view utf8, Mode mode, bool tags) {
        Analyse(utf8, false);
        // Handed over whole: a huge text's tokens are never held twice.
        std::vector<Token> tokens = std::move(textTokens);
        textTokens.clear();
        if (!tags) {
            for (Token& t : tokens) t.tag.clear();
        }
        if (mode == Mode::kSearch) AddSearchParts(utf8, tags, tokens);
        return tokens;
    }

    // Adds the dictionary parts of long words, each with the first tag of
    // its dictionary entry, and orders the tokens by start, then length.
    void AddSearchParts(std::string_view utf8, bool tags, std::vector<Token>& tokens) {
        MapEngineOffsets(utf8.size());
        const ModelStores& stores = *model->stores;
        const CPOSmap* map = engine->CurrentMap();
        const size_t words = tokens.size();
        for (size_t i = 0; i < words; ++i) {
            if (!MayHaveParts(tokens[i].kind)) continue;
            const ByteSpan word{static_cast<int32_t>(engineOffsetOf[tokens[i].byteStart]),
                                static_cast<int32_t>(engineOffsetOf[tokens[i].byteEnd])};
            parts.clear();
            searchParts.AppendParts(text.gbk.c_str(), word, parts);
            for (const ByteSpan& part : parts) {
                Token token;
                token.byteStart = text.utf8Byte[static_cast<size_t>(part.start)];
                token.byteEnd = text.utf8Byte[static_cast<size_t>(part.end)];
                token.charStart = text.utf8Char[static_cast<size_t>(part.start)];
                token.charEnd = text.utf8Char[static_cast<size_t>(part.end)];
                token.text.assign(utf8.substr(token.byteStart, token.byteEnd - token.byteStart));
                token.kind = TokenKind::kWord;
                if (tags) token.tag = PartTag(stores, map, part);
                tokens.push_back(std::move(token));
            }
        }
        std::stable_sort(tokens.begin(), tokens.end(), [](const Token& a, const Token& b) {
            return a.byteStart != b.byteStart ? a.byteStart < b.byteStart : a.byteEnd < b.byteEnd;
        });
    }

    std::string PartTag(const ModelStores& stores, const CPOSmap* map, ByteSpan part) const {
        const int32_t id = stores.coreDict->LookupN(text.gbk.data() + part.start,
                                                    static_cast<uint32_t>(part.end - part.start));
        if (id < 0 || stores.coreTags == nullptr || map == nullptr) return std::string();
        const char* name = map->NameOf(stores.coreTags->FirstTag(id));
        return name != nullptr ? std::string(name) : std::string();
    }

    // engineOffsetOf[b]: the first engine byte at UTF-8 byte b (for the
    // character boundaries of the last analysed text).
    void MapEngineOffsets(size_t utf8Size) {
        engineOffsetOf.assign(utf8Size + 1, kNoOffset);
        for (size_t e = text.utf8Byte.size(); e-- > 0;) engineOffsetOf[text.utf8Byte[e]] = static_cast<uint32_t>(e);
    }

    std::vector<Keyword> CountKeywords(std::string_view utf8, size_t n) {
        Analyse(utf8, true);
        const int32_t count = engine->RecordCount();
        if (count < 1 || n == 0) return {};
        std::vector<WordResult> found(static_cast<size_t>(count));
        int32_t foundCount = 0;
        if (ExtractKeywords(text.gbk.c_str(), count, engine->Records(), found.data(), &foundCount,
                            engine->CurrentMap()) == 0) {
            return {};
        }
        std::vector<Keyword> keywords;
        for (int32_t i = 0; i < foundCount && keywords.size() < n; ++i) {
            const Token* token = TokenOf(found[static_cast<size_t>(i)]);
            if (token == nullptr || IsSpace(token->kind) || token->kind == TokenKind::kSymbol ||
                token->kind == TokenKind::kPunctuation) {
                continue;
            }
            keywords.push_back(Keyword{token->text, options.tags ? token->tag : std::string(),
                                       static_cast<double>(found[static_cast<size_t>(i)].weight)});
        }
        return keywords;
    }

    // TF-IDF keywords (keywords/tfidf.h) over the engine's records of the text.
    std::vector<Keyword> TfIdfKeywords(std::string_view utf8, size_t n, const CIdfTable& idf) {
        Analyse(utf8, true);
        const int32_t count = engine->RecordCount();
        if (count < 1 || n == 0) return {};
        const WordResult* records = engine->Records();
        std::vector<AnalysedWord> words;
        words.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const WordResult& r = records[i];
            if (!RecordInText(r, text.gbk.size())) continue;
            words.push_back(AnalysedWord{std::string_view(text.gbk).substr(static_cast<size_t>(r.start),
                                                                         static_cast<size_t>(r.length)),
                                       static_cast<uint8_t>(r.tagIndex)});
        }
        std::vector<Keyword> keywords;
        for (const TermWeight& term : TfIdfWeights(words, idf)) {
            if (keywords.size() >= n) break;
            const std::string_view gbk = words[term.first].gbk;
            WordResult record{};
            record.start = static_cast<int32_t>(gbk.data() - text.gbk.data());
            record.length = static_cast<int32_t>(gbk.size());
            const Token* token = TokenOf(record);
            if (token == nullptr || IsSpace(token->kind) || token->kind == TokenKind::kSymbol ||
                token->kind == TokenKind::kPunctuation) {
                continue;
            }
            keywords.push_back(Keyword{token->text, options.tags ? token->tag : std::string(), term.weight});
        }
        return keywords;
    }

    // The token of the last analysis that a record covers exactly; null when
    // the record was split (it held a stand-in).
    const Token* TokenOf(const WordResult& record) const {
        const size_t start = static_cast<size_t>(record.start);
        const size_t end = start + static_cast<size_t>(record.length);
        if (end >= text.utf8Byte.size()) return nullptr;
        const uint32_t byteStart = text.utf8Byte[start];
        const uint32_t byteEnd = text.utf8Byte[end];
        auto it = std::lower_bound(
            textTokens.begin(), textTokens.end(), byteStart,
            [](const Token& t, uint32_t offset) { return t.byteStart < offset; });
        if (it == textTokens.end() || it->byteStart != byteStart || it->byteEnd != byteEnd) {
            return nullptr;
        }
        return &*it;
    }
};

Analyzer::Analyzer(const Model& model, AnalyzerOptions options)
    : impl_(std::make_unique<Impl>(model.impl_->shared, options)) {}
Analyzer::~Analyzer() = default;
Analyzer::Analyzer(Analyzer&&) noexcept = default;
Analyzer& Analyzer::operator=(Analyzer&&) noexcept = default;

std::vector<Token> Analyzer::Tokens(std::string_view utf8, Mode mode) {
    return impl_->Tokens(utf8, mode, impl_->options.tags);
}

std::vector<std::string> Analyzer::Cut(std::string_view utf8, Mode mode) {
    std::vector<std::string> words;
    for (Token& token : impl_->Tokens(utf8, mode, false)) {
        if (!IsSpace(token.kind)) words.push_back(std::move(token.text));
    }
    return words;
}

std::vector<std::pair<std::string, std::string>> Analyzer::Tag(std::string_view utf8) {
    std::vector<std::pair<std::string, std::string>> tagged;
    for (Token& token : impl_->Tokens(utf8, Mode::kDefault, true)) {
        if (!IsSpace(token.kind)) tagged.emplace_back(std::move(token.text), std::move(token.tag));
    }
    return tagged;
}

std::vector<Keyword> Analyzer::Keywords(std::string_view utf8, std::size_t n,
                                        KeywordMethod method) {
    const CIdfTable* idf = impl_->model->idf.get();
    if (method == KeywordMethod::kTfIdf && idf != nullptr) return impl_->TfIdfKeywords(utf8, n, *idf);
    return impl_->CountKeywords(utf8, n);
}

}  // namespace morvexa
