// The tables of ends and partners agree with the straightforward searches from every start, on
// pools filled at random, and follow the pool when it changes.
#include <cstring>
#include <random>

#include "pattern/chart_totals.h"
#include "play/note_layout.h"
#include "play/note_links.h"
#include "tests/unit/play/play_test_support.h"

namespace {

constexpr int kNone = kNoteCount;

void FillRandomPool(std::mt19937& rng, int used) {
    const std::string kinds = "1234567abzABZxXsSRGGgg-";
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int i = 0; i < kNoteCount; ++i) {
        Note& note = notes[i];
        const int division = 2 + pick(16);
        const int position = 1 + pick(division);
        note.lane = pick(6);  // lanes outside the field too
        note.measure = 1 + pick(4);
        note.kind = i < used ? std::string(1, kinds[static_cast<std::size_t>(pick(22))]) : "-";
        note.division = division;
        note.position = position;
        note.tick = 1440 / (division - 1) * (position - 1) + 1440 * (note.measure - 1);
    }
    // Now and then a used note after a free slot: the whole-pool searches must see it.
    if (used < kNoteCount - 1 && pick(2) == 0) notes[used + 1].kind = "x";
}

int FirstFrom(int from, bool (*matches)(const Note&, const Note&), const Note& start) {
    for (int j = from; j < kNoteCount; ++j) {
        if (matches(start, notes[j])) return j;
    }
    return -1;
}

int Used() {
    int n = 0;
    while (n < kNoteCount && !IsFreeNote(notes[n])) ++n;
    return n;
}

// Every drag start in pool order takes the first drag end of the used pool that `fits` it.
std::vector<int> GreedyPartners(bool (*fits)(const Note&, const Note&)) {
    std::vector<int> partner(kNoteCount, -1);
    std::vector<bool> taken(kNoteCount, false);
    const int used = Used();
    for (int i = 0; i < used; ++i) {
        if (!IsKind(notes[i], 'G')) continue;
        for (int j = 0; j < used; ++j) {
            if (IsKind(notes[j], 'g') && !taken[j] && notes[j].measure == notes[i].measure &&
                fits(notes[i], notes[j])) {
                taken[j] = true;
                partner[i] = j;
                break;
            }
        }
    }
    return partner;
}

class NoteLinksTest : public PlayTest {};

TEST_F(NoteLinksTest, AgreeWithTheSearchesFromEveryStart) {
    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        const int used = round == 0 ? kNoteCount : static_cast<int>(rng() % kNoteCount);
        FillRandomPool(rng, used);
        const NoteLinks& links = CurrentNoteLinks();
        for (int i = 0; i < kNoteCount; ++i) {
            const Note& note = notes[i];
            // The span ends of the totals: the first end of the start's family, any lane and measure.
            int spanEnd = -1;
            if (IsKind(note, '2') || IsKind(note, 'X')) {
                spanEnd = FirstFrom(
                    i, [](const Note&, const Note& e) { return IsKind(e, '3') || IsKind(e, 'x'); }, note);
            } else if (IsKind(note, 'R') || IsKind(note, 'S')) {
                spanEnd = FirstFrom(
                    i, [](const Note&, const Note& e) { return IsKind(e, 's') || IsKind(e, '6'); }, note);
            }
            if (!IsKind(note, 'G')) {
                ASSERT_EQ(links.spans.end[i], spanEnd) << round << " " << i;
            }
            const int holdEnd = FirstFrom(
                i, [](const Note& s, const Note& e) { return (IsKind(e, '3') && e.lane == s.lane) || IsKind(e, 'x'); },
                note);
            ASSERT_EQ(links.holdEnd[i], holdEnd) << round << " " << i;
            auto next = [i](const char* kinds) {
                for (int j = i; j < kNoteCount; ++j) {
                    if (std::string(kinds).find(KindOf(notes[j])) != std::string::npos) return j;
                }
                return kNone;
            };
            ASSERT_EQ(links.nextRepeatEnd[i], next("6")) << i;
            ASSERT_EQ(links.nextLongBreak[i], next("s")) << i;
            ASSERT_EQ(links.nextLongResume[i], next("S")) << i;
            ASSERT_EQ(links.nextResumeEnd[i], next("6s")) << i;
            int origin = -1;
            int holdStart = -1;
            for (int j = i; j >= 0 && (origin < 0 || holdStart < 0); --j) {
                if (origin < 0 && (IsKind(notes[j], '4') || IsKind(notes[j], 'R'))) origin = j;
                if (holdStart < 0 && IsKind(notes[j], '2') && notes[j].lane == note.lane) holdStart = j;
            }
            ASSERT_EQ(links.repeatOrigin[i], origin) << i;
            ASSERT_EQ(links.holdStartInLane[i], holdStart) << i;
        }
        const std::vector<int> drawn = GreedyPartners([](const Note& s, const Note& e) { return e.tick >= s.tick; });
        const std::vector<int> totals = GreedyPartners(DragEndPasses);
        for (int i = 0; i < kNoteCount; ++i) {
            ASSERT_EQ(links.drawPartner[i], drawn[i]) << round << " " << i;
            if (IsKind(notes[i], 'G')) {
                ASSERT_EQ(links.spans.end[i], totals[i]) << round << " " << i;
            }
        }
        // The totals mark exactly the drag ends the table pairs.
        ComputeChartTotals();
        std::vector<bool> partnered(kNoteCount, false);
        for (int i = 0; i < kNoteCount; ++i) {
            if (totals[i] >= 0) partnered[static_cast<std::size_t>(totals[i])] = true;
        }
        for (int j = 0; j < Used(); ++j) ASSERT_EQ(notes[j].paired != 0, partnered[j]) << j;
    }
}

TEST_F(NoteLinksTest, FollowThePoolWhenItChanges) {
    LoadChart({"bpm:120", "p:001:1:20030", "p:001:2:G0g00"});
    EXPECT_EQ(CurrentNoteLinks().spans.end[0], 1);
    EXPECT_EQ(CurrentNoteLinks().spans.end[2], 3);
    notes[1].kind = "1";
    EXPECT_EQ(CurrentNoteLinks().spans.end[0], -1);
    notes[2].position = 4;  // the start now after its end
    EXPECT_EQ(CurrentNoteLinks().spans.end[2], -1);
    LoadChart({"bpm:120", "p:001:1:00023"});
    EXPECT_EQ(CurrentNoteLinks().spans.end[0], 1);
}

// After a reset the tables are built again from the pool, and equal those built without one.
TEST_F(NoteLinksTest, AResetCacheGivesWhatAFreshOneGives) {
    std::mt19937 rng(11);
    for (const int used : {kNoteCount, 40, 1}) {
        FillRandomPool(rng, used);
        const NoteLinks fresh = CurrentNoteLinks();
        ResetNoteLinks();
        const NoteLinks& again = CurrentNoteLinks();
        EXPECT_EQ(std::memcmp(&fresh, &again, sizeof fresh), 0) << used;
        // Built tables, not emptied ones: past the last slot there is no next note.
        EXPECT_EQ(again.nextResumeEnd[kNoteCount], kNoteCount) << used;
    }
}

}  // namespace
