// The name automaton of nr.fsa: which runs of roles the engine joins into
// one word, and the tag the joined word gets.
#ifndef MORVEXA_TRAIN_NAME_AUTOMATON_H
#define MORVEXA_TRAIN_NAME_AUTOMATON_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace morvexa {

class CFSA;

// Builds an automaton from named states. States are numbered in the order
// they are first named; the first one is the start state.
class AutomatonBuilder {
public:
    explicit AutomatonBuilder(int32_t symbolCount) : symbolCount_(symbolCount) {}

    // Names a state that does not accept (nothing if it exists already).
    void AddState(const std::string& name);
    // Names a state that accepts and outputs `tag`.
    void AddAcceptingState(const std::string& name, int32_t tag);
    // On `symbol`, state `from` goes to state `to`, both named before.
    // A later transition for the same state and symbol replaces an earlier one.
    void AddTransition(const std::string& from, int32_t symbol, const std::string& to);

    // Fills `fsa`. False, with the reason in *error, when a transition named
    // an unknown state or a symbol outside 0 .. symbolCount - 1.
    bool Build(CFSA* fsa, std::string* error) const;

private:
    struct Transition {
        std::string from;
        int32_t symbol;
        std::string to;
    };
    int32_t symbolCount_;
    std::map<std::string, int32_t> numbers_;
    std::vector<int32_t> accept_;
    std::vector<int32_t> output_;
    std::vector<Transition> transitions_;
};

// The shipped name automaton over the roles of lexicon/model_contract.h:
// two given-name characters form one person name, and so do the characters
// of a transliterated name (first, inner ones, last); place-name body words
// (any number) and a suffix form one word tagged ns, a transliterated place
// name one tagged ns, organisation-name body words and a suffix one tagged
// nt; the characters of an unknown noun or verb (first and inner ones, last)
// one word tagged n or v; body words and a word-forming suffix one word
// tagged with the suffix's part, n or v.
bool BuildNameAutomaton(CFSA* fsa, std::string* error);

}  // namespace morvexa

#endif
