// morvexa::Analyzer: one engine of its own over a model's shared stores,
// UTF-8 text in through the text layer (api/text), tokens with exact
// offsets out.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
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
#include "api/text/utf8_decode.h"
#include "keywords/keywords.h"
#include "keywords/tfidf.h"
#include "lexicon/idf_table.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_map.h"
#include "lexicon/pos_table.h"
#include "morvexa.hpp"
#include "segment/pre_process.h"
#include "segment/search_parts.h"

namespace morvexa {
namespace {

constexpr uint32_t kNoOffset = std::numeric_limits<uint32_t>::max();
// Engine text analysed per piece when only tokens are wanted.
// UTF-8 bytes converted and analysed at a time when tokens are streamed.
constexpr size_t kStreamPieceBytes = size_t{1} << 20;
// Engine bytes at the end of a piece where no sentence starts that the piece
// analyses (see Analyzer::Impl::Stream).
constexpr size_t kPieceTailBytes = 2 * static_cast<size_t>(kMaxSentenceBytes);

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

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The largest offset up to `limit` (< text.size()) where no UTF-8 sequence
// is cut: before a byte that continues no sequence, or after four
// continuation bytes (no sequence holds more than three).
size_t CharacterStartBefore(std::string_view text, size_t limit) {
    size_t cut = limit;
    while (cut > 0 && limit - cut < 3 && IsContinuationByte(text[cut])) --cut;
    return cut > 0 && !IsContinuationByte(text[cut]) ? cut : limit;
}

// Bytes that start a character: no fewer than the characters of valid UTF-8.
size_t CharacterStarts(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                             [](char c) { return !IsContinuationByte(c); }));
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
    uint32_t builderEnd = 0;  // engine offset where the last piece's tokens end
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

    [[noreturn]] static void ThrowTextError(const Utf8Error& error, size_t base) {
        throw TextError("morvexa: invalid UTF-8 at byte " + std::to_string(base + error.byteOffset) +
                            ": " + error.reason,
                        base + error.byteOffset);
    }

    // Converts `utf8` (starting at byte `base` of the text given) into
    // `text`; throws TextError.
    void Prepare(std::string_view utf8, size_t base = 0) {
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
        if (!ToEngineText(utf8, options.invalidUtf8, text, error)) ThrowTextError(error, base);
        if (options.foldTraditional) FoldTraditional(text, model->traditionalFold);
    }

    // Analyses `utf8` into textTokens (tags in the analyser's tag set), the
    // engine keeping the records of the whole text (keywords read them).
    void Analyse(std::string_view utf8) {
        Prepare(utf8);
        const int32_t count = text.gbk.empty() ? 0 : engine->ParagraphProcessA(text.gbk.c_str());
        if (!BuildTokens(utf8, text, engine->Records(), static_cast<size_t>(std::max(count, 0)),
                         *model->stores->charset, textTokens)) {
            throw Error("morvexa: the engine's words do not fit the text");
        }
        RenameSkippedSpaceTags();
    }

    void RenameSkippedSpaceTags() {
        if (skippedSpaceTag == kSkippedWhitespaceTag) return;
        for (Token& t : textTokens) {
            if (t.kind == TokenKind::kWhitespace && t.tag == kSkippedWhitespaceTag) t.tag = skippedSpaceTag;
        }
    }

    // Hands the tokens of `utf8` to `sink` a batch at a time. The text is
    // converted and analysed a piece at a time: a piece starts where the last
    // one's last record ended (so that text the engine skipped between two
    // sentences comes back as one token, as in a whole-text analysis) and
    // the engine resumes at the sentence it would start there anyway. Of a
    // piece that is not the text's end, only sentences that start at least
    // kPieceTailBytes before its end are analysed: the engine reads no
    // sentence further than kMaxSentenceBytes, so none of them sees where the
    // piece was cut. With oneDictionaryState the user words stay as they are
    // for the whole text; otherwise for each batch, and the lock is not held
    // while the sink runs.
    void Stream(std::string_view utf8, Mode mode, bool tags, bool oneDictionaryState,
                const std::function<void(std::vector<Token>&)>& sink) {
        // (A text of one piece is checked as it is converted, before its batch.)
        if (options.invalidUtf8 == InvalidUtf8::kError && utf8.size() > kStreamPieceBytes) {
            Utf8Error error;
            if (!CheckUtf8(utf8, error)) ThrowTextError(error, 0);
        }
        std::shared_lock<PreferWriterLock> wholeText(UserDictLock(), std::defer_lock);
        if (oneDictionaryState) wholeText.lock();
        size_t byteBase = 0, charBase = 0;  // of the piece in the whole text
        size_t resumeAt = 0;                // engine offset of the next sentence in the piece
        size_t window = kStreamPieceBytes;
        while (byteBase < utf8.size()) {
            const std::string_view rest = utf8.substr(byteBase);
            const bool last = rest.size() <= window;
            const std::string_view piece = last ? rest : rest.substr(0, CharacterStartBefore(rest, window));
            Prepare(piece, byteBase);
            if (!last && text.gbk.size() < resumeAt + 2 * kPieceTailBytes) {
                window *= 2;  // characters of many bytes each: a wider window
                continue;
            }
            const char* next;
            {
                std::shared_lock<PreferWriterLock> batchHeld(UserDictLock(), std::defer_lock);
                if (!oneDictionaryState) batchHeld.lock();
                next = AnalysePiece(piece, resumeAt, last, tags);
            }
            const uint32_t built = last ? static_cast<uint32_t>(text.gbk.size()) : builderEnd;
            if (mode == Mode::kSearch) AddSearchParts(piece, tags, textTokens);
            RenameSkippedSpaceTags();
            for (Token& t : textTokens) {
                if (!tags) t.tag.clear();
                t.byteStart += byteBase;
                t.byteEnd += byteBase;
                t.charStart += charBase;
                t.charEnd += charBase;
            }
            if (!textTokens.empty()) sink(textTokens);
            textTokens.clear();
            if (last) break;
            resumeAt = static_cast<size_t>(next - text.gbk.c_str()) - built;
            byteBase += text.utf8Byte[built];
            charBase += text.utf8Char[built];
            // The next piece holds what lies before the engine's next sentence as well.
            window = text.utf8Byte[static_cast<size_t>(next - text.gbk.c_str())] - text.utf8Byte[built] +
                     kStreamPieceBytes;
        }
    }

    // Analyses the sentences of the piece in `text` from engine offset
    // `resumeAt` on (all of them when it is the last piece) into textTokens,
    // from the piece's start to the end of its last record (its end when
    // last), that end in builderEnd. Returns where the engine stopped.
    // Without `tags` the tokens' tags are meaningless (the caller drops
    // them); their kinds are those of a tagged analysis.
    const char* AnalysePiece(std::string_view piece, size_t resumeAt, bool last, bool tags) {
        TokenBuilder builder(piece, text, *model->stores->charset, textTokens);
        const char* gbk = text.gbk.c_str();
        const char* next = gbk + resumeAt;
        if (resumeAt < text.gbk.size()) {
            const size_t wanted = last ? text.gbk.size() : text.gbk.size() - kPieceTailBytes - resumeAt;
            next = engine->AnalyseRecordsFrom(gbk, gbk + resumeAt, wanted, tags);
            if (!builder.Add(engine->Records(), static_cast<size_t>(engine->RecordCount()))) {
                throw Error("morvexa: the engine's words do not fit the text");
            }
        }
        // The engine stops early only when it lacks memory.
        if (next == nullptr && !last) throw std::bad_alloc();
        if (last && !builder.Finish()) throw Error("morvexa: the engine's words do not fit the text");
        builderEnd = builder.Built();
        return next;
    }

    std::vector<Token> Tokens(std::string_view utf8, Mode mode, bool tags) {
        std::vector<Token> tokens;
        // At most one token per character; reserved, the array is never copied
        // on the way (what stays unused is never touched).
        tokens.reserve(CharacterStarts(utf8));
        Stream(utf8, mode, tags, true, [&tokens](std::vector<Token>& batch) {
            std::move(batch.begin(), batch.end(), std::back_inserter(tokens));
        });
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
        Analyse(utf8);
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
        Analyse(utf8);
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

void Analyzer::Tokens(std::string_view utf8, Mode mode, const TokenSink& sink) {
    impl_->Stream(utf8, mode, impl_->options.tags, false, sink);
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
