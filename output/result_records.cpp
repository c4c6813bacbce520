// The result records: one WordResult per output word.
#include <cstring>

#include "api/main_system.h"
#include "output/output_word.h"
#include "output/tag_names.h"
#include "segment/reserved_words.h"

namespace morvexa {

namespace {

// Records report -1 instead of the ids of the placeholder words.
bool IsPlaceholderId(int32_t id, const SpecialWordIds& ids) {
    // A negative id, as for user words, is never a placeholder.
    if (id < 0) return false;
    return id == ids.number || id == ids.stringWord || id == ids.personName ||
           id == ids.placeName || id == ids.organisation || id == ids.timeWord ||
           id == ids.properNoun;
}

constexpr int32_t kKindOrdinary = 0;
constexpr int32_t kKindUserWord = 1;
constexpr int32_t kKindMarked = 2;

}  // namespace

int32_t CMainSystem::AppendResultRecords(const char* sentence, WordItem* items, int32_t count,
                                         int32_t sentenceOffset) {
    const CPOSmap* map = CurrentMap();
    int32_t b = 1;
    // items[0] and items[count-1] are the begin and end items and give no record.
    while (b < count - 1) {
        // Read before TakeOutputWord, which may rewrite the mark and id of items[b].
        const int32_t start = items[b].start;
        const OutputWord word = TakeOutputWord(sentence, items, count, b, userDict, true, specialIds);
        b += word.span;
        // A line-end word still advances b but adds no record.
        if (word.lineEnd) continue;
        // If the storage cannot grow, the walk stops; records appended so far are kept and
        // counted.
        if (!ReserveRecords(static_cast<size_t>(recordCount) + 1)) break;
        WordResult& record = records[recordCount];
        // Zeroing leaves every field not set below, and the tag's unused bytes, at 0.
        std::memset(&record, 0, sizeof record);
        record.start = sentenceOffset + start;
        record.length = word.length;
        if (word.userWord) {
            CopyTagName(record.tag, word.userTag);
            // User tags are named by text, so their index comes from the current map, or kNoTag
            // without one.
            record.tagIndex = map != nullptr ? map->IndexOf(word.userTag) : kNoTag;
            record.wordId = -1;
            record.kind = kKindUserWord;
        } else {
            CopyTagName(record.tag, TagNameOf(map, word.tag));
            record.tagIndex = word.tag;
            record.wordId = IsPlaceholderId(word.wordId, specialIds) ? -1 : word.wordId;
            // The kind uses the first item's mark from before the walk changed it.
            record.kind = word.mark == kMarkRecognisedWord ? kKindMarked : kKindOrdinary;
        }
        ++recordCount;
    }
    return recordCount;
}

}  // namespace morvexa
