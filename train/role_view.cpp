/*
 * Turns one engine sentence's units into the (word id, role) pieces the role tagger trains on, and
 * adds such sequences to per-word role counts and a role transition table. SentenceRoles reads the
 * NamePart of each unit's gold word from the GoldView and breaks names and unknown words into
 * pieces with AddCharacterRoles or AddBodyAndSuffixRoles, which get character ids through
 * CharacterId. A second pass relabels plain pieces that sit next to person-name pieces. CountRoles
 * is meant to take each finished sequence.
 */
#include "train/role_view.h"

#include <string>

#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "segment/pre_process.h"

namespace morvexa {
namespace {

// The role view of a place or organisation name with a suffix, as the
// dictionary would split an unknown one: the body as the longest dictionary
// words from the left, each in `bodyRole`, then the suffix in `suffixRole`.
void AddBodyAndSuffixRoles(const CPDAT& dict, const std::string& word, uint8_t bodyRole,
                           uint8_t suffixRole, RoleSequence* roles) {
    // The suffix is taken to be exactly the last two-byte character: a six-byte place name gives a
    // four-byte body, and the suffix starts at byte 4.
    const std::string body = word.substr(0, word.size() - 2);
    for (size_t b = 0; b < body.size();) {
        int32_t id = -1;
        int32_t len = dict.LongestMatch(body.c_str() + b, &id);
        // With no dictionary match, the loop steps one two-byte character so that it always
        // advances; that piece takes its single-character id.
        if (len <= 0) {
            len = 2;
            id = CharacterId(dict, body.c_str() + b);
        }
        roles->push_back({id, bodyRole});
        b += static_cast<size_t>(len);
    }
    roles->push_back({CharacterId(dict, word.c_str() + body.size()), suffixRole});
}

// Each character of `word`: the first in `first`, inner ones in `mid`, the
// last in `last`.
void AddCharacterRoles(const CPDAT& dict, const std::string& word, uint8_t first, uint8_t mid,
                       uint8_t last, RoleSequence* roles) {
    // Only whole two-byte characters are visited, so a trailing odd byte gets no role.
    for (size_t b = 0; b + 1 < word.size(); b += 2) {
        // For a six-byte word, b=0 takes `first`, b=2 takes `mid` and b=4 takes `last` (4+2>=6). A
        // four-byte word gets `first` and `last` and no `mid`.
        const uint8_t role = b == 0 ? first : b + 2 >= word.size() ? last : mid;
        roles->push_back({CharacterId(dict, word.c_str() + b), role});
    }
}

}  // namespace

int32_t CharacterId(const CPDAT& dict, const char* text) {
    int32_t width = 0;
    // `width` is only an out-parameter of GetCharCode; its value is not used here.
    return dict.SingleCharId(static_cast<uint32_t>(GetCharCode(text, width)));
}

RoleSequence SentenceRoles(const std::vector<Unit>& units, const CorpusParagraph& p,
                           const GoldView& g, const CPDAT& dict, NameTally* tally) {
    RoleSequence roles;
    for (size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        // A unit that is a piece of a gold word (gold -1) counts as kNone. `word` is null only
        // then, and it is dereferenced only in branches for other parts.
        const NamePart part = u.gold >= 0 ? g.names[u.gold] : NamePart::kNone;
        const std::string* word = u.gold >= 0 ? &p.words[u.gold].text : nullptr;
        // The first and last units always take the begin and end roles, whatever their name part.
        if (i == 0) {
            roles.push_back({u.id, kRoleBegin});
        } else if (i + 1 == units.size()) {
            roles.push_back({u.id, kRoleEnd});
        } else if (part == NamePart::kGivenTwo) {
            // A two-character given name is replaced by its two character ids, so the unit's own
            // id is dropped.
            roles.push_back({CharacterId(dict, word->c_str()), kRoleGiven1});
            roles.push_back({CharacterId(dict, word->c_str() + 2), kRoleGiven2});
            ++tally->givenNames;
        } else if (part == NamePart::kForeign) {
            AddCharacterRoles(dict, *word, kRoleForeign1, kRoleForeignMid, kRoleForeignEnd, &roles);
            ++tally->foreignNames;
        } else if (part == NamePart::kForeignPlace) {
            AddCharacterRoles(dict, *word, kRoleForeignPlace1, kRoleForeignPlaceMid,
                              kRoleForeignPlaceEnd, &roles);
        } else if (part == NamePart::kPlace) {
            AddBodyAndSuffixRoles(dict, *word, kRolePlaceBody, kRolePlaceSuffix, &roles);
            ++tally->placeNames;
        } else if (part == NamePart::kOrganisation) {
            AddBodyAndSuffixRoles(dict, *word, kRoleOrgBody, kRoleOrgSuffix, &roles);
            ++tally->organisationNames;
        } else if (part == NamePart::kUnknownNoun) {
            AddCharacterRoles(dict, *word, kRoleUnknownNoun, kRoleUnknownNoun, kRoleUnknownNounEnd,
                              &roles);
            ++tally->unknownWords;
        } else if (part == NamePart::kUnknownVerb) {
            AddCharacterRoles(dict, *word, kRoleUnknownVerb, kRoleUnknownVerb, kRoleUnknownVerbEnd,
                              &roles);
            ++tally->unknownWords;
        } else if (part == NamePart::kDerivedNoun || part == NamePart::kDerivedVerb) {
            AddBodyAndSuffixRoles(dict, *word, kRoleDerivedBody,
                                  part == NamePart::kDerivedNoun ? kRoleDerivedNounSuffix
                                                                 : kRoleDerivedVerbSuffix,
                                  &roles);
            ++tally->derivedWords;
        } else if (part == NamePart::kGivenOne) {
            roles.push_back({u.id, kRoleGivenWhole});
        } else if (part == NamePart::kSurname) {
            roles.push_back({u.id, kRoleSurname});
        } else {
            roles.push_back({u.id, kRoleOther});
        }
    }
    // Only kRoleOther pieces strictly inside the sequence are relabelled. kRoleBefore is tested
    // first, so a piece between a given name and a following surname becomes kRoleBefore, not
    // kRoleAfter.
    for (size_t i = 1; i + 1 < roles.size(); ++i) {
        if (roles[i].second != kRoleOther) continue;
        const uint8_t prev = roles[i - 1].second, next = roles[i + 1].second;
        if (next == kRoleSurname || next == kRoleForeign1) {
            roles[i].second = kRoleBefore;
        } else if (prev == kRoleGiven2 || prev == kRoleGivenWhole || prev == kRoleForeignEnd) {
            roles[i].second = kRoleAfter;
        }
    }
    return roles;
}

void CountRoles(const RoleSequence& roles, std::vector<std::map<uint8_t, int64_t>>* roleCounts,
                std::vector<int64_t>* roleTransitions) {
    for (size_t i = 0; i < roles.size(); ++i) {
        // Pieces with id -1 add no role count but still add transitions. roleCounts must hold an
        // entry for every id that occurs, and roleTransitions must hold kRoleCount*kRoleCount
        // cells.
        if (roles[i].first >= 0) (*roleCounts)[roles[i].first][roles[i].second] += 1;
        if (i + 1 < roles.size()) {
            (*roleTransitions)[roles[i].second * kRoleCount + roles[i + 1].second] += 1;
        }
    }
}

}  // namespace morvexa
