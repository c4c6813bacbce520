// The C view of the morvexa C++ API used by the database integrations
// (morvexa_tokens.h). Every exception stops here.
#include "morvexa_tokens.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "morvexa.hpp"

// Members are built in declaration order, so model must stay declared before analyzer, which is
// built from it. The tokens vector is reused by each call, and the pointer handed out stays valid
// only until the next call.
struct MorvexaSession {
    std::string modelDir;
    morvexa::Model model;
    morvexa::Analyzer analyzer;
    std::vector<MorvexaToken> tokens;

    explicit MorvexaSession(const std::string& dir)
        : modelDir(dir), model(dir), analyzer(model, Options()) {}

    // Fine tags are kept so that TagLetter can take the first letter of the model's full tag.
    static morvexa::AnalyzerOptions Options() {
        morvexa::AnalyzerOptions options;
        options.tagSet = morvexa::TagSet::kFine;
        options.tags = true;
        // Offsets still point into the original bytes; a stray byte must not
        // stop a whole document from being indexed.
        options.invalidUtf8 = morvexa::InvalidUtf8::kReplace;
        return options;
    }
};

namespace {

// snprintf cuts the message to errLen - 1 bytes and always ends it with NUL. A NULL or zero-length
// buffer gets nothing.
void SetError(char* err, size_t errLen, const char* what) {
    if (err != nullptr && errLen > 0) std::snprintf(err, errLen, "%s", what);
}

// The first letter of the tag is lower-cased; for example "nr" gives 'n'. An empty tag, or one
// that starts with a non-letter, falls back to a letter chosen by kind, and 'x' is the default.
char TagLetter(const morvexa::Token& token) {
    if (!token.tag.empty()) {
        const unsigned char first = static_cast<unsigned char>(token.tag[0]);
        if (std::isalpha(first)) return static_cast<char>(std::tolower(first));
    }
    switch (token.kind) {
        case morvexa::TokenKind::kNumber: return 'm';
        case morvexa::TokenKind::kPunctuation: return 'w';
        case morvexa::TokenKind::kName: return 'n';
        default: return 'x';
    }
}

// Search-mode parts are not told apart here: MarkParts later turns some WORD roles into PART.
int RoleOf(const morvexa::Token& token) {
    if (token.kind == morvexa::TokenKind::kWhitespace) return MORVEXA_TOKEN_SPACE;
    if (token.kind == morvexa::TokenKind::kPunctuation) return MORVEXA_TOKEN_PUNCT;
    return MORVEXA_TOKEN_WORD;
}

// Tokens come ordered by start, then length. Among those starting at one
// place, the longest is the path word when nothing chosen before covers the
// place; every other token there lies inside a path word and is a part.
void MarkParts(std::vector<MorvexaToken>& tokens) {
    // pathEnd is the end byte of the last path word. For 清华(0,6), 清华大学(0,12) and 大学(6,6), the
    // group at 0 marks 清华 as a part, keeps 清华大学 and sets pathEnd to 12. Then 大学 starts at 6, which
    // is below 12, so it becomes a part.
    size_t pathEnd = 0;
    for (size_t first = 0; first < tokens.size();) {
        size_t last = first;
        while (last + 1 < tokens.size() && tokens[last + 1].byteStart == tokens[first].byteStart) ++last;
        const bool startsPathWord = tokens[first].byteStart >= pathEnd;
        for (size_t i = first; i <= last; ++i) {
            if (!startsPathWord || i != last) tokens[i].role = MORVEXA_TOKEN_PART;
        }
        if (startsPathWord) pathEnd = tokens[last].byteStart + tokens[last].byteLen;
        first = last + 1;
    }
}

}  // namespace

extern "C" {

// ModelError is caught before std::exception because it derives from it; this way the file name is
// added to the message.
MorvexaSession* morvexa_session_open(const char* modelDir, char* err, size_t errLen) {
    try {
        return new MorvexaSession(modelDir != nullptr ? modelDir : "");
    } catch (const morvexa::ModelError& e) {
        const std::string message = std::string(e.what()) + " (file: " + e.file() + ")";
        SetError(err, errLen, message.c_str());
    } catch (const std::exception& e) {
        SetError(err, errLen, e.what());
    } catch (...) {
        SetError(err, errLen, "unknown error while loading the model");
    }
    return nullptr;
}

void morvexa_session_close(MorvexaSession* session) { delete session; }

const char* morvexa_session_model_dir(const MorvexaSession* session) {
    return session != nullptr ? session->modelDir.c_str() : "";
}

long morvexa_session_tokens(MorvexaSession* session, const char* utf8, size_t len, int searchMode,
                            const MorvexaToken** tokens, char* err, size_t errLen) {
    *tokens = nullptr;
    if (session == nullptr) {
        SetError(err, errLen, "no model loaded");
        return -1;
    }
    try {
        session->tokens.clear();
        if (len > 0) {
            const morvexa::Mode mode = searchMode ? morvexa::Mode::kSearch : morvexa::Mode::kDefault;
            for (const morvexa::Token& token :
                 session->analyzer.Tokens(std::string_view(utf8, len), mode)) {
                // Zero-length tokens and tokens reaching past len are dropped, which keeps the
                // header's promise that byteLen is never 0.
                if (token.byteEnd <= token.byteStart || token.byteEnd > len) continue;
                session->tokens.push_back(MorvexaToken{token.byteStart, token.byteEnd - token.byteStart,
                                                       TagLetter(token), RoleOf(token)});
            }
            // The stable sort restores the order by start, then length, that MarkParts needs: the
            // longest token of each start comes last, and ties keep the analyser's order.
            std::stable_sort(session->tokens.begin(), session->tokens.end(),
                             [](const MorvexaToken& a, const MorvexaToken& b) {
                                 return a.byteStart != b.byteStart ? a.byteStart < b.byteStart
                                                                   : a.byteLen < b.byteLen;
                             });
            // In default mode there are no parts, so every role stays the one RoleOf gave.
            if (searchMode) MarkParts(session->tokens);
        }
        *tokens = session->tokens.data();
        return static_cast<long>(session->tokens.size());
    } catch (const std::exception& e) {
        SetError(err, errLen, e.what());
    } catch (...) {
        SetError(err, errLen, "unknown error while analysing");
    }
    // Tokens gathered before a failure are thrown away, so the session holds no partial result.
    session->tokens.clear();
    return -1;
}

int morvexa_session_add_user_word(MorvexaSession* session, const char* word, const char* tag,
                                  char* err, size_t errLen) {
    if (session == nullptr || word == nullptr) {
        SetError(err, errLen, "no model loaded or no word");
        return -1;
    }
    try {
        // A NULL or empty tag becomes "n", the same default AddUserWord has.
        session->model.AddUserWord(word, tag != nullptr && tag[0] != '\0' ? tag : "n");
        return 0;
    } catch (const std::exception& e) {
        SetError(err, errLen, e.what());
    } catch (...) {
        SetError(err, errLen, "unknown error while adding a user word");
    }
    return -1;
}

long morvexa_session_load_user_dict(MorvexaSession* session, const char* path, char* err,
                                    size_t errLen) {
    if (session == nullptr || path == nullptr) {
        SetError(err, errLen, "no model loaded or no path");
        return -1;
    }
    try {
        // No problems list is passed, so malformed lines are skipped without a report. Only a file
        // that cannot be read yields -1.
        return static_cast<long>(session->model.LoadUserDict(path));
    } catch (const std::exception& e) {
        SetError(err, errLen, e.what());
    } catch (...) {
        SetError(err, errLen, "unknown error while loading a user dictionary");
    }
    return -1;
}

}  // extern "C"
