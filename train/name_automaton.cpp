/*
 * Builds the finite automaton that joins sequences of name roles into person, place, organisation
 * and unknown-word tags. AutomatonBuilder collects named states and role transitions in any order;
 * Build then numbers them into a dense state-by-symbol table and hands that to CFSA.
 * BuildNameAutomaton lays down the states and the role transitions between them.
 */
#include "train/name_automaton.h"

#include "lexicon/model_contract.h"
#include "tagging/fsa.h"

namespace morvexa {

void AutomatonBuilder::AddState(const std::string& name) {
    // Adding a name twice keeps its first number, so numbers follow the order of first addition.
    if (numbers_.count(name) != 0) return;
    numbers_[name] = static_cast<int32_t>(accept_.size());
    accept_.push_back(0);
    output_.push_back(0);
}

void AutomatonBuilder::AddAcceptingState(const std::string& name, int32_t tag) {
    AddState(name);
    const int32_t state = numbers_[name];
    // An existing state also becomes accepting here, with its output replaced by the new tag.
    accept_[state] = 1;
    output_[state] = tag;
}

void AutomatonBuilder::AddTransition(const std::string& from, int32_t symbol,
                                     const std::string& to) {
    // Names are resolved only in Build, so a transition may name a state added after it.
    transitions_.push_back({from, symbol, to});
}

bool AutomatonBuilder::Build(CFSA* fsa, std::string* error) const {
    // Row-major: state s on symbol k is cell s * symbolCount_ + k; -1 marks no transition.
    std::vector<int32_t> table(accept_.size() * static_cast<size_t>(symbolCount_), -1);
    for (const Transition& t : transitions_) {
        const auto from = numbers_.find(t.from);
        const auto to = numbers_.find(t.to);
        if (from == numbers_.end() || to == numbers_.end()) {
            *error = "transition between unknown states " + t.from + " and " + t.to;
            return false;
        }
        if (t.symbol < 0 || t.symbol >= symbolCount_) {
            *error = "transition from " + t.from + " on symbol " + std::to_string(t.symbol) +
                     " outside the alphabet";
            return false;
        }
        // A later transition with the same state and symbol overwrites an earlier one.
        table[static_cast<size_t>(from->second) * symbolCount_ + t.symbol] = to->second;
    }
    if (!fsa->Assign(symbolCount_, accept_, output_, table)) {
        *error = "the automaton tables do not fit together";
        return false;
    }
    return true;
}

bool BuildNameAutomaton(CFSA* fsa, std::string* error) {
    // The alphabet is the role codes: each symbol is one role.
    AutomatonBuilder b(kRoleCount);
    // State numbers are part of nr.fsa: the order below keeps them.
    b.AddState("start");
    b.AddState("given name");
    b.AddAcceptingState("person name", kTagPerson);
    b.AddState("transliterated name");
    b.AddAcceptingState("transliterated person name", kTagPerson);
    b.AddState("place body");
    b.AddAcceptingState("place name", kTagPlace);
    b.AddState("transliterated place");
    b.AddAcceptingState("transliterated place name", kTagPlace);
    b.AddState("organisation body");
    b.AddAcceptingState("organisation name", kTagOrganisation);
    b.AddState("unknown noun");
    b.AddAcceptingState("unknown noun word", kTagDefault);
    b.AddState("unknown verb");
    b.AddAcceptingState("unknown verb word", kTagVerb);
    b.AddState("derived body");
    b.AddAcceptingState("derived noun", kTagDefault);
    b.AddAcceptingState("derived verb", kTagVerb);

    b.AddTransition("start", kRoleGiven1, "given name");
    // Example: roles Given1 then Given2 lead from start to person name, which accepts with
    // kTagPerson.
    b.AddTransition("given name", kRoleGiven2, "person name");

    b.AddTransition("start", kRoleForeign1, "transliterated name");
    b.AddTransition("transliterated name", kRoleForeignMid, "transliterated name");
    b.AddTransition("transliterated name", kRoleForeignEnd, "transliterated person name");

    b.AddTransition("start", kRolePlaceBody, "place body");
    // The body loops on itself, so any number of body roles may come before the suffix.
    b.AddTransition("place body", kRolePlaceBody, "place body");
    b.AddTransition("place body", kRolePlaceSuffix, "place name");

    b.AddTransition("start", kRoleForeignPlace1, "transliterated place");
    b.AddTransition("transliterated place", kRoleForeignPlaceMid, "transliterated place");
    b.AddTransition("transliterated place", kRoleForeignPlaceEnd, "transliterated place name");

    b.AddTransition("start", kRoleOrgBody, "organisation body");
    b.AddTransition("organisation body", kRoleOrgBody, "organisation body");
    b.AddTransition("organisation body", kRoleOrgSuffix, "organisation name");

    b.AddTransition("start", kRoleUnknownNoun, "unknown noun");
    b.AddTransition("unknown noun", kRoleUnknownNoun, "unknown noun");
    b.AddTransition("unknown noun", kRoleUnknownNounEnd, "unknown noun word");

    b.AddTransition("start", kRoleUnknownVerb, "unknown verb");
    b.AddTransition("unknown verb", kRoleUnknownVerb, "unknown verb");
    b.AddTransition("unknown verb", kRoleUnknownVerbEnd, "unknown verb word");

    b.AddTransition("start", kRoleDerivedBody, "derived body");
    b.AddTransition("derived body", kRoleDerivedBody, "derived body");
    b.AddTransition("derived body", kRoleDerivedNounSuffix, "derived noun");
    // A derived body ends as a noun or as a verb, chosen by its suffix role.
    b.AddTransition("derived body", kRoleDerivedVerbSuffix, "derived verb");
    return b.Build(fsa, error);
}

}  // namespace morvexa
