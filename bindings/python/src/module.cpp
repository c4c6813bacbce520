// morvexa._morvexa: the C++ interface (include/morvexa.hpp) for Python.
// Arguments are converted while the GIL is held; the analysis itself runs
// with the GIL released, so threads with one analyser each run at once.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "morvexa.hpp"

namespace py = pybind11;

namespace {

morvexa::TagSet ParseTagSet(const std::string& name) {
    if (name == "fine") return morvexa::TagSet::kFine;
    if (name == "first") return morvexa::TagSet::kFirst;
    if (name == "pku") return morvexa::TagSet::kPku;
    if (name == "pku-first") return morvexa::TagSet::kPkuFirst;
    throw py::value_error("unknown tag set '" + name + "': choose fine, first, pku or pku-first");
}

morvexa::Mode ParseMode(const std::string& name) {
    if (name == "default") return morvexa::Mode::kDefault;
    if (name == "search") return morvexa::Mode::kSearch;
    throw py::value_error("unknown mode '" + name + "': choose default or search");
}

morvexa::KeywordMethod ParseMethod(const std::string& name) {
    if (name == "tfidf") return morvexa::KeywordMethod::kTfIdf;
    if (name == "counts") return morvexa::KeywordMethod::kCounts;
    throw py::value_error("unknown keyword method '" + name + "': choose tfidf or counts");
}

const char* KindName(morvexa::TokenKind kind) {
    switch (kind) {
        case morvexa::TokenKind::kWord: return "word";
        case morvexa::TokenKind::kUnknown: return "unknown";
        case morvexa::TokenKind::kName: return "name";
        case morvexa::TokenKind::kUser: return "user";
        case morvexa::TokenKind::kNumber: return "number";
        case morvexa::TokenKind::kPunctuation: return "punctuation";
        case morvexa::TokenKind::kWhitespace: return "whitespace";
        case morvexa::TokenKind::kSymbol: return "symbol";
    }
    return "unknown";
}

using TokenTuple = std::tuple<std::string, std::string, const char*, std::size_t, std::size_t,
                              std::size_t, std::size_t>;

// One model and one engine over it.
class PyAnalyzer {
public:
    PyAnalyzer(const std::string& modelDir, const std::string& tagSet, bool tags)
        : model_(modelDir), analyzer_(model_, Options(tagSet, tags)) {}

    // (text, tag, kind, charStart, charEnd, byteStart, byteEnd) of every token.
    std::vector<TokenTuple> Tokens(const std::string& text, const std::string& mode) {
        const morvexa::Mode chosen = ParseMode(mode);
        std::vector<morvexa::Token> tokens;
        {
            py::gil_scoped_release release;
            tokens = analyzer_.Tokens(text, chosen);
        }
        std::vector<TokenTuple> out;
        out.reserve(tokens.size());
        for (morvexa::Token& t : tokens) {
            out.emplace_back(std::move(t.text), std::move(t.tag), KindName(t.kind), t.charStart,
                             t.charEnd, t.byteStart, t.byteEnd);
        }
        return out;
    }

    std::vector<std::string> Cut(const std::string& text, const std::string& mode) {
        const morvexa::Mode chosen = ParseMode(mode);
        py::gil_scoped_release release;
        return analyzer_.Cut(text, chosen);
    }

    std::vector<std::pair<std::string, std::string>> Tag(const std::string& text) {
        py::gil_scoped_release release;
        return analyzer_.Tag(text);
    }

    std::vector<std::tuple<std::string, std::string, double>> Keywords(const std::string& text,
                                                                       const std::string& method) {
        const morvexa::KeywordMethod chosen = ParseMethod(method);
        std::vector<morvexa::Keyword> found;
        {
            py::gil_scoped_release release;
            found = analyzer_.Keywords(text, std::numeric_limits<std::size_t>::max(), chosen);
        }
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

private:
    static morvexa::AnalyzerOptions Options(const std::string& tagSet, bool tags) {
        morvexa::AnalyzerOptions options;
        options.tagSet = ParseTagSet(tagSet);
        options.tags = tags;
        return options;
    }

    morvexa::Model model_;
    morvexa::Analyzer analyzer_;
};

}  // namespace

PYBIND11_MODULE(_morvexa, m) {
    m.doc() = "Morvexa's C++ analyser; use the morvexa package, not this module.";
    static py::exception<morvexa::Error> error(m, "MorvexaError", PyExc_RuntimeError);
    static py::exception<morvexa::ModelError> modelError(m, "ModelError", error.ptr());
    static py::exception<morvexa::TextError> textError(m, "TextError", error.ptr());
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const morvexa::ModelError& e) {
            modelError(e.what());
        } catch (const morvexa::TextError& e) {
            textError(e.what());
        } catch (const morvexa::Error& e) {
            error(e.what());
        }
    });

    py::class_<PyAnalyzer>(m, "Analyzer")
        .def(py::init<const std::string&, const std::string&, bool>(), py::arg("model_dir"),
             py::arg("tagset"), py::arg("tags"))
        .def("tokens", &PyAnalyzer::Tokens, py::arg("text"), py::arg("mode"))
        .def("cut", &PyAnalyzer::Cut, py::arg("text"), py::arg("mode"))
        .def("tag", &PyAnalyzer::Tag, py::arg("text"))
        .def("keywords", &PyAnalyzer::Keywords, py::arg("text"), py::arg("method"))
        .def("add_word", &PyAnalyzer::AddWord, py::arg("word"), py::arg("tag"))
        .def("del_word", &PyAnalyzer::DeleteWord, py::arg("word"))
        .def("load_userdict", &PyAnalyzer::LoadUserDict, py::arg("path"))
        .def_property_readonly("directory", &PyAnalyzer::Directory)
        .def_property_readonly("warnings", &PyAnalyzer::Warnings);
}
