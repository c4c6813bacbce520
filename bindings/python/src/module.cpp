// morvexa._morvexa: the C++ interface (include/morvexa.hpp) for Python.
//
// A call works in two steps. With the GIL released: the str is read as
// UTF-8, analysed, and the tokens looked up in the analyser's str cache.
// With the GIL: the result is built in one pass, each word a new reference
// to its cached str or a substring of the str given (offsets count code
// points, as str indices do). So threads with one analyser each spend
// little time holding the GIL, and most words cost no new object. The
// methods called once per line (cut, tag, spans) are also given as builtin
// functions bound to the analyser (fast_call.h), which skip pybind11's
// dispatcher and the package's Python method.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <iterator>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "fast_call.h"
#include "morvexa.hpp"
#include "released_gil.h"
#include "str_cache.h"
#include "str_text.h"
#include "tools/token_writer.h"

namespace py = pybind11;
using morvexa_python::ReleasedGil;
using morvexa_python::StrCache;
using morvexa_python::StrData;
using morvexa_python::TextAndMode;

namespace {

// Dictionary words and tags kept as strs by each analyser.
constexpr std::size_t kCachedStrs = std::size_t{1} << 15;
// Tokens of the last result kept until the next call (a few hundred KB).
constexpr std::size_t kTokensKeptBetweenCalls = 4096;

morvexa::TagSet ParseTagSet(const std::string& name) {
    if (name == "fine") return morvexa::TagSet::kFine;
    if (name == "first") return morvexa::TagSet::kFirst;
    if (name == "pku") return morvexa::TagSet::kPku;
    if (name == "pku-first") return morvexa::TagSet::kPkuFirst;
    throw py::value_error("unknown tag set '" + name + "': choose fine, first, pku or pku-first");
}

std::string TypeName(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

morvexa::Mode ParseMode(py::handle mode) {
    if (!PyUnicode_Check(mode.ptr())) throw py::type_error("mode must be str, not " + TypeName(mode));
    if (PyUnicode_CompareWithASCIIString(mode.ptr(), "default") == 0) return morvexa::Mode::kDefault;
    if (PyUnicode_CompareWithASCIIString(mode.ptr(), "search") == 0) return morvexa::Mode::kSearch;
    throw py::value_error("unknown mode " + std::string(py::str(py::repr(mode))) +
                          ": choose one of default, search");
}

// A mode given or left out (nullptr: the default).
morvexa::Mode ParseModeOrDefault(PyObject* mode) {
    return mode == nullptr ? morvexa::Mode::kDefault : ParseMode(py::handle(mode));
}

morvexa::KeywordMethod ParseMethod(const std::string& name) {
    if (name == "tfidf") return morvexa::KeywordMethod::kTfIdf;
    if (name == "counts") return morvexa::KeywordMethod::kCounts;
    throw py::value_error("unknown keyword method '" + name + "': choose tfidf or counts");
}

// The text to analyse as a str: a str itself, or UTF-8 bytes decoded.
py::object TextArgument(py::handle text) {
    PyObject* value = text.ptr();
    if (PyUnicode_Check(value)) return py::reinterpret_borrow<py::object>(text);
    PyObject* decoded = nullptr;
    if (PyBytes_Check(value)) {
        decoded = PyUnicode_DecodeUTF8(PyBytes_AS_STRING(value), PyBytes_GET_SIZE(value), "strict");
    } else if (PyByteArray_Check(value)) {
        decoded = PyUnicode_DecodeUTF8(PyByteArray_AS_STRING(value), PyByteArray_GET_SIZE(value), "strict");
    } else {
        throw py::type_error("text must be str, not " + TypeName(text));
    }
    if (decoded == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(decoded);
}

// Python's classes of the library's errors, made by the module.
PyObject* g_error = nullptr;
PyObject* g_modelError = nullptr;
PyObject* g_textError = nullptr;

PyObject* ErrorClass(const morvexa::Error& e) {
    if (dynamic_cast<const morvexa::ModelError*>(&e) != nullptr) return g_modelError;
    if (dynamic_cast<const morvexa::TextError*>(&e) != nullptr) return g_textError;
    return g_error;
}

// Raises in Python the C++ exception being handled, as pybind11 does for
// the methods it dispatches.
void RaiseCurrentException() {
    try {
        throw;
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (const py::builtin_exception& e) {
        e.set_error();
    } catch (const morvexa::Error& e) {
        PyErr_SetString(ErrorClass(e), e.what());
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "unknown C++ exception");
    }
}

// The kind names of tokens as strs, made once by the module (index: TokenKind).
constexpr std::size_t kKinds = static_cast<std::size_t>(morvexa::TokenKind::kSymbol) + 1;
PyObject* g_kindStrs[kKinds];

void MakeKindStrs() {
    for (std::size_t i = 0; i < kKinds; ++i) {
        g_kindStrs[i] = PyUnicode_InternFromString(morvexa::TokenKindName(static_cast<morvexa::TokenKind>(i)));
        if (g_kindStrs[i] == nullptr) throw py::error_already_set();
    }
}

// A new reference to the name of `kind`.
PyObject* KindStr(morvexa::TokenKind kind) {
    PyObject* name = g_kindStrs[static_cast<std::size_t>(kind)];
    Py_INCREF(name);
    return name;
}

// Words worth keeping as strs: those of the dictionary and punctuation,
// which recur; names, numbers and unknown words mostly do not.
bool Recurs(morvexa::TokenKind kind) {
    return kind == morvexa::TokenKind::kWord || kind == morvexa::TokenKind::kPunctuation;
}

// A new reference; throws when Python could not make the object.
PyObject* Checked(PyObject* made) {
    if (made == nullptr) throw py::error_already_set();
    return made;
}

// What a result holds of each token.
enum Fields { kWordOnly, kWordTag, kWordSpan, kAllFields };

// One model and the engines over it (tagged, and untagged made on first use).
// Calls from several threads take turns.
class PyAnalyzer {
public:
    PyAnalyzer(const std::string& modelDir, const std::string& tagSet)
        : model_(modelDir), analyzerOptions_(Options(tagSet)), analyzer_(model_, analyzerOptions_),
          cache_(kCachedStrs) {}

    // Words, white space left out.
    py::list Cut(py::handle text, py::handle mode) { return Analyse(text, ParseMode(mode), kWordOnly, true); }
    // (word, tag), white space left out.
    py::list Tag(py::handle text) { return Analyse(text, morvexa::Mode::kDefault, kWordTag, true); }
    // (word, charStart, charEnd) of every token.
    py::list Spans(py::handle text, py::handle mode) { return Analyse(text, ParseMode(mode), kWordSpan, false); }
    // (word, tag, kind, charStart, charEnd, byteStart, byteEnd) of every token.
    py::list Tokens(py::handle text, py::handle mode) { return Analyse(text, ParseMode(mode), kAllFields, false); }

    // The morvexa program's text output of one line (its writer's own code:
    // word/tag items, white space included, '\\' '/' space tab CR escaped),
    // without the line break.
    py::str TextLine(py::handle text, py::handle mode, bool tags) {
        const morvexa::Mode chosen = ParseMode(mode);
        const Call call = WithoutGil(text, [&](std::string_view utf8) {
            tokens_ = (tags ? analyzer_ : Untagged()).Tokens(utf8, chosen);
            morvexa::AnalysedLine line;
            line.text = utf8;
            line.tokens = &tokens_;
            formatted_.clear();
            morvexa::WriteAnalysedLine(line, morvexa::OutputFormat::kText, tags, &formatted_);
            if (!formatted_.empty() && formatted_.back() == '\n') formatted_.pop_back();
            tokens_.clear();
        });
        return py::reinterpret_steal<py::str>(Checked(PyUnicode_DecodeUTF8(
            formatted_.data(), static_cast<Py_ssize_t>(formatted_.size()), "strict")));
    }

    std::vector<std::tuple<std::string, std::string, double>> Keywords(py::handle text, const std::string& method) {
        const morvexa::KeywordMethod chosen = ParseMethod(method);
        std::vector<morvexa::Keyword> found;
        WithoutGil(text, [&](std::string_view utf8) {
            found = analyzer_.Keywords(utf8, std::numeric_limits<std::size_t>::max(), chosen);
        });
        std::vector<std::tuple<std::string, std::string, double>> out;
        out.reserve(found.size());
        for (morvexa::Keyword& k : found) out.emplace_back(std::move(k.word), std::move(k.tag), k.weight);
        return out;
    }

    void AddWord(const std::string& word, const std::string& tag) { model_.AddUserWord(word, tag); }
    bool DeleteWord(const std::string& word) { return model_.DeleteUserWord(word); }
    std::pair<std::size_t, std::vector<std::string>> LoadUserDict(const std::string& path) {
        std::vector<std::string> problems;
        const std::size_t taken = model_.LoadUserDict(path, &problems);
        return {taken, problems};
    }
    const std::string& Directory() const { return model_.directory(); }
    const std::vector<std::string>& Warnings() const { return model_.warnings(); }

    // Builtin functions of `owner` (the Python object of this analyser) for
    // the methods called once per line: lcut(text, mode), tag(text) and
    // tokenize(text, mode), as the package's Analyzer names them.
    static py::tuple LineMethods(py::object owner) {
        PyAnalyzer* self = owner.cast<PyAnalyzer*>();
        static PyMethodDef methods[] = {
            {"lcut", Fast(FastCut), METH_FASTCALL | METH_KEYWORDS,
             "lcut(text, mode='default')\n--\n\nThe words of text (white space left out) as a list."},
            {"tag", Fast(FastTag), METH_FASTCALL | METH_KEYWORDS,
             "tag(text)\n--\n\n(word, tag) pairs of text, white space left out."},
            {"tokenize", Fast(FastSpans), METH_FASTCALL | METH_KEYWORDS,
             "tokenize(text, mode='default')\n--\n\n(word, start, end) of every token, as jieba's tokenize."},
        };
        py::tuple bound(std::size(methods));
        for (std::size_t i = 0; i < std::size(methods); ++i) {
            PyObject* function = morvexa_python::BindMethod(&methods[i], self, owner.ptr());
            if (function == nullptr) throw py::error_already_set();
            PyTuple_SET_ITEM(bound.ptr(), static_cast<Py_ssize_t>(i), function);
        }
        return bound;
    }

private:
    using FastFunction = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);

    static PyCFunction Fast(FastFunction function) {
        // The type METH_FASTCALL | METH_KEYWORDS functions are stored as.
        return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
    }

    static PyObject* FastCall(const char* name, bool takesMode, Fields fields, bool dropSpace, PyObject* bound,
                              PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        TextAndMode given;
        if (!morvexa_python::ParseTextAndMode(name, takesMode, args, nargs, kwnames, &given)) return nullptr;
        auto* self = static_cast<PyAnalyzer*>(morvexa_python::BoundSelf(bound));
        try {
            return self->Analyse(given.text, ParseModeOrDefault(given.mode), fields, dropSpace).release().ptr();
        } catch (...) {
            RaiseCurrentException();
            return nullptr;
        }
    }
    static PyObject* FastCut(PyObject* bound, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        return FastCall("lcut", true, kWordOnly, true, bound, args, nargs, kwnames);
    }
    static PyObject* FastTag(PyObject* bound, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        return FastCall("tag", false, kWordTag, true, bound, args, nargs, kwnames);
    }
    static PyObject* FastSpans(PyObject* bound, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        return FastCall("tokenize", true, kWordSpan, false, bound, args, nargs, kwnames);
    }

    // A token of the result and the strs the cache had for it (borrowed).
    struct Piece {
        const morvexa::Token* token;
        PyObject* word;
        PyObject* tag;
    };

    static morvexa::AnalyzerOptions Options(const std::string& tagSet) {
        morvexa::AnalyzerOptions options;
        options.tagSet = ParseTagSet(tagSet);
        options.tags = true;
        return options;
    }

    // The engine for results without tags (words, spans): the same tokens,
    // but the part-of-speech tagger runs only where a token's kind depends
    // on it. Made on first use, under the analyser's lock.
    morvexa::Analyzer& Untagged() {
        if (!untagged_) {
            morvexa::AnalyzerOptions options = analyzerOptions_;
            options.tags = false;
            untagged_.emplace(model_, options);
        }
        return *untagged_;
    }

    // UTF-8 cannot carry a lone surrogate: Python's own encoder raises the error.
    [[noreturn]] static void RaiseEncodeError(const py::object& str) {
        PyObject* encoded = PyUnicode_AsUTF8String(str.ptr());
        Py_XDECREF(encoded);
        if (encoded == nullptr) throw py::error_already_set();
        throw py::value_error("text cannot be encoded as UTF-8");
    }

    // A call's text and this analyser's lock, held while the result is
    // built from the analyser's working memory.
    struct Call {
        py::object str;
        std::unique_lock<std::mutex> lock;
    };

    // What every analysis does first: reads `text` (str or UTF-8 bytes),
    // releases the GIL, takes this analyser's lock and runs `analyse` on
    // the text's UTF-8. Returns with the GIL taken back and the lock still
    // held; raises UnicodeEncodeError (analysing nothing) for a str that
    // UTF-8 cannot carry.
    template <typename Analyse>
    Call WithoutGil(py::handle text, Analyse&& analyse) {
        Call call{TextArgument(text), std::unique_lock<std::mutex>(mutex_, std::defer_lock)};
        const StrData data = morvexa_python::ReadStr(call.str.ptr());
        bool encoded = false;
        {
            ReleasedGil released;
            call.lock.lock();
            std::string_view utf8;
            encoded = morvexa_python::Utf8Of(data, &utf8Buffer_, &utf8);
            if (encoded) analyse(utf8);
        }
        if (!encoded) RaiseEncodeError(call.str);
        return call;
    }

    py::list Analyse(py::handle text, morvexa::Mode mode, Fields fields, bool dropSpace) {
        const bool withTags = fields == kWordTag || fields == kAllFields;
        const Call call = WithoutGil(text, [&](std::string_view utf8) {
            pieces_.clear();
            tokens_ = (withTags ? analyzer_ : Untagged()).Tokens(utf8, mode);
            pieces_.reserve(tokens_.size());
            for (const morvexa::Token& t : tokens_) {
                if (dropSpace && t.kind == morvexa::TokenKind::kWhitespace) continue;
                pieces_.push_back(Piece{&t, Recurs(t.kind) ? cache_.Find(t.text) : nullptr,
                                        withTags ? cache_.Find(t.tag) : nullptr});
            }
        });
        const py::object& str = call.str;
        // The GIL is held again (and the lock still): build the result.
        py::list result(pieces_.size());
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const Piece& piece = pieces_[i];
            const morvexa::Token& t = *piece.token;
            if (fields == kWordOnly) {
                PyList_SET_ITEM(result.ptr(), static_cast<Py_ssize_t>(i), WordOf(str, piece));
                continue;
            }
            py::tuple item(fields == kWordTag ? 2 : fields == kWordSpan ? 3 : 7);
            PyObject* const tuple = item.ptr();
            PyTuple_SET_ITEM(tuple, 0, WordOf(str, piece));
            if (fields == kWordSpan) {
                PyTuple_SET_ITEM(tuple, 1, Checked(PyLong_FromSize_t(t.charStart)));
                PyTuple_SET_ITEM(tuple, 2, Checked(PyLong_FromSize_t(t.charEnd)));
            } else {
                PyTuple_SET_ITEM(tuple, 1, TagOf(piece));
            }
            if (fields == kAllFields) {
                PyTuple_SET_ITEM(tuple, 2, KindStr(t.kind));
                PyTuple_SET_ITEM(tuple, 3, Checked(PyLong_FromSize_t(t.charStart)));
                PyTuple_SET_ITEM(tuple, 4, Checked(PyLong_FromSize_t(t.charEnd)));
                PyTuple_SET_ITEM(tuple, 5, Checked(PyLong_FromSize_t(t.byteStart)));
                PyTuple_SET_ITEM(tuple, 6, Checked(PyLong_FromSize_t(t.byteEnd)));
            }
            // A tuple of strs and ints can never be part of a cycle: the
            // collector need not follow it (it would untrack it itself at its
            // first collection, after visiting it).
            PyObject_GC_UnTrack(tuple);
            PyList_SET_ITEM(result.ptr(), static_cast<Py_ssize_t>(i), item.release().ptr());
        }
        pieces_.clear();
        // The tokens of a line are let go by the next call, without the GIL
        // (freeing their strings here was an eighth of what a call did with
        // the GIL held); those of a long text now, so that they are not kept
        // until then.
        if (tokens_.size() > kTokensKeptBetweenCalls) tokens_ = std::vector<morvexa::Token>();
        return result;
    }

    // A new reference to the str of the piece's word: the cached one, or the
    // characters of `str` it covers (kept in the cache when the word recurs).
    PyObject* WordOf(const py::object& str, const Piece& piece) {
        const morvexa::Token& t = *piece.token;
        PyObject* word = piece.word;
        if (word == nullptr && Recurs(t.kind)) word = cache_.Find(t.text);  // added by this call
        if (word != nullptr) {
            Py_INCREF(word);
            return word;
        }
        word = Checked(PyUnicode_Substring(str.ptr(), static_cast<Py_ssize_t>(t.charStart),
                                           static_cast<Py_ssize_t>(t.charEnd)));
        if (Recurs(t.kind)) cache_.Add(t.text, word);
        return word;
    }

    // A new reference to the str of the piece's tag (tags are few: all kept).
    PyObject* TagOf(const Piece& piece) {
        const std::string& name = piece.token->tag;
        PyObject* tag = piece.tag != nullptr ? piece.tag : cache_.Find(name);
        if (tag != nullptr) {
            Py_INCREF(tag);
            return tag;
        }
        tag = Checked(PyUnicode_DecodeUTF8(name.data(), static_cast<Py_ssize_t>(name.size()), "strict"));
        cache_.Add(name, tag);
        return tag;
    }

    morvexa::Model model_;
    morvexa::AnalyzerOptions analyzerOptions_;
    morvexa::Analyzer analyzer_;
    std::optional<morvexa::Analyzer> untagged_;
    std::mutex mutex_;  // held from the analysis to the end of building its result
    StrCache cache_;
    // Working memory of the last call.
    std::string utf8Buffer_;
    std::vector<morvexa::Token> tokens_;
    std::vector<Piece> pieces_;
    std::string formatted_;
};

}  // namespace

PYBIND11_MODULE(_morvexa, m) {
    m.doc() = "Morvexa's C++ analyser; use the morvexa package, not this module.";
    MakeKindStrs();
    static py::exception<morvexa::Error> error(m, "MorvexaError", PyExc_RuntimeError);
    static py::exception<morvexa::ModelError> modelError(m, "ModelError", error.ptr());
    static py::exception<morvexa::TextError> textError(m, "TextError", error.ptr());
    g_error = error.ptr();
    g_modelError = modelError.ptr();
    g_textError = textError.ptr();
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const morvexa::Error& e) {
            PyErr_SetString(ErrorClass(e), e.what());
        }
    });

    py::class_<PyAnalyzer>(m, "Analyzer")
        .def(py::init<const std::string&, const std::string&>(), py::arg("model_dir"), py::arg("tagset"))
        .def("cut", &PyAnalyzer::Cut, py::arg("text"), py::arg("mode"))
        .def("tag", &PyAnalyzer::Tag, py::arg("text"))
        .def("spans", &PyAnalyzer::Spans, py::arg("text"), py::arg("mode"))
        .def("tokens", &PyAnalyzer::Tokens, py::arg("text"), py::arg("mode"))
        .def("text_line", &PyAnalyzer::TextLine, py::arg("text"), py::arg("mode"), py::arg("tags"))
        .def("line_methods", &PyAnalyzer::LineMethods)
        .def("keywords", &PyAnalyzer::Keywords, py::arg("text"), py::arg("method"))
        .def("add_word", &PyAnalyzer::AddWord, py::arg("word"), py::arg("tag"))
        .def("del_word", &PyAnalyzer::DeleteWord, py::arg("word"))
        .def("load_userdict", &PyAnalyzer::LoadUserDict, py::arg("path"))
        .def_property_readonly("directory", &PyAnalyzer::Directory)
        .def_property_readonly("warnings", &PyAnalyzer::Warnings);
}
