/*
 * Playback bookkeeping for channels 0-8: each channel's playing row, its next row nearest by start
 * and its previous row nearest by end, relative to a time. Choose fills this for a time and places
 * chosen files through Place, into one set or into one set per file. Continue later promotes
 * candidates on idle channels, and ChannelEnded frees a channel. All indexes are positions in the
 * rows vector passed in, so callers must pass the same rows between calls.
 */
#include "player/models/PlayBook.h"

#include <algorithm>

namespace tv {

void PlayBook::Reset() {
    // -1 means no row; the candidate times go back to 0.
    playing_.fill(-1);
    next_.fill(-1);
    previous_.fill(-1);
    nextStart_.fill(0);
    previousEnd_.fill(0);
}

void PlayBook::Place(Choice& choice, const ListRow& row, bool buildSet) {
    const Recording& period = *row.recording;
    // With buildSet every row joins the one shared set. Otherwise each row gets a new set of its
    // own.
    PlaySet* target = &choice.set;
    if (!buildSet) {
        choice.opened.emplace_back();
        target = &choice.opened.back();
    }
    // The first file placed fixes the set's start, length and kind. Later files are only appended,
    // even from other periods.
    if (target->Empty()) {
        target->start = period.start;
        target->lengthMs = period.lengthMs;
        target->kind = period.kind;
    }
    target->files.append(row.File());
}

PlayBook::Choice PlayBook::Choose(const std::vector<ListRow>& rows, std::optional<int> row,
                                  qint64 t, bool buildSet, bool choose) {
    Choice choice;
    const int count = static_cast<int>(rows.size());
    // A row outside the list is treated as no row given.
    if (row && (*row < 0 || *row >= count)) {
        row.reset();
    }
    if (row) {
        const ListRow& given = rows[static_cast<size_t>(*row)];
        const int channel = given.Channel();
        // The given row plays unless its channel already has a playing row. On a channel outside
        // 0-8 it is placed but not recorded.
        if (!Valid(channel) || playing_[channel] < 0) {
            if (Valid(channel)) {
                playing_[channel] = *row;
            }
            Place(choice, given, buildSet);
            choice.chosenRows.push_back(*row);
            const qint64 start = given.recording->start;
            // Seconds into the row's period, or 0 at or before its start: start 1000 with t 1030
            // gives 30. Each later choice overwrites the seek fields, so the last chosen row wins.
            choice.seekOffset = t > start ? static_cast<int>(t - start) : 0;
            choice.seekChannel = channel;
            choice.seekKnown = true;
        }
    }
    // next_ and previous_ are not cleared before this scan, so candidates from earlier calls stay
    // unless beaten or reset.
    for (int index = 0; index < count; ++index) {
        if (row && index == *row) {
            continue;
        }
        const ListRow& current = rows[static_cast<size_t>(index)];
        const int channel = current.Channel();
        if (!Valid(channel)) {
            continue;
        }
        const qint64 s = current.recording->start;
        const qint64 e = current.recording->End();
        // later means the row starts after t while t is still before its end.
        bool later = t < e && s > t;
        // The row covers t: start ≤ t < end.
        if (t < e && s <= t) {
            if (playing_[channel] < 0) {
                if (choose) {
                    playing_[channel] = index;
                    Place(choice, current, buildSet);
                    choice.chosenRows.push_back(index);
                    choice.seekOffset = t > s ? static_cast<int>(t - s) : 0;
                    choice.seekChannel = channel;
                    choice.seekKnown = true;
                }
                // A covering row that was not chosen becomes no candidate either.
                continue;
            }
            if (playing_[channel] == index) {
                continue;
            }
            // A covering row on a channel that already plays another row is a next candidate only
            // when it starts exactly at t.
            later = s == t;
        }
        if (later) {
            // Keeps each channel's earliest-starting later row; on equal starts the lower index
            // stays.
            if (next_[channel] < 0 || s < nextStart_[channel]) {
                next_[channel] = index;
                nextStart_[channel] = s;
            }
        } else if (t >= e) {
            // Rows ending at or before t compete as previous, and the latest end wins. Because
            // previousEnd_ starts at 0, a row ending at 0 or earlier is never taken.
            if (e > previousEnd_[channel]) {
                previous_[channel] = index;
                previousEnd_[channel] = e;
            }
        }
    }
    return choice;
}

std::vector<PlaySet> PlayBook::Continue(const std::vector<ListRow>& rows, qint64 t, bool forward) {
    std::vector<PlaySet> opened;
    const int count = static_cast<int>(rows.size());
    for (int channel = 0; channel < kChannels; ++channel) {
        if (playing_[channel] >= 0) {
            continue;
        }
        int chosen = -1;
        // Forward takes the next row only once t is strictly past its start. Backward takes the
        // previous row only while t is before its end.
        if (forward && next_[channel] >= 0 && next_[channel] < count && nextStart_[channel] < t) {
            chosen = next_[channel];
        } else if (!forward && previous_[channel] >= 0 && previous_[channel] < count &&
                   previousEnd_[channel] > t) {
            chosen = previous_[channel];
        }
        if (chosen < 0) {
            continue;
        }
        playing_[channel] = chosen;
        // The channel's candidates are cleared before the Choose call below recomputes them for t.
        next_[channel] = -1;
        nextStart_[channel] = 0;
        previous_[channel] = -1;
        previousEnd_[channel] = 0;
        Choice single;
        Place(single, rows[static_cast<size_t>(chosen)], true);
        opened.push_back(single.set);
    }
    // Recomputes the candidates without choosing new rows; the returned choice is discarded.
    Choose(rows, std::nullopt, t, false, false);
    return opened;
}

int PlayBook::ChannelEnded(int channel) {
    if (!Valid(channel)) {
        return -1;
    }
    const int row = playing_[channel];
    // An idle channel returns -1.
    playing_[channel] = -1;
    return row;
}

std::optional<int> PlayBook::FollowingRow(int rowCount) const {
    if (rowCount <= 0) {
        return std::nullopt;
    }
    const int highest = *std::max_element(playing_.begin(), playing_.end());
    // With no playing row the answer is row 0. A highest row of 4 among 5 rows wraps to 0.
    return highest < 0 ? 0 : (highest + 1) % rowCount;
}

std::optional<int> PlayBook::PrecedingRow(int rowCount) const {
    if (rowCount <= 0) {
        return std::nullopt;
    }
    int lowest = -1;
    for (const int row : playing_) {
        if (row >= 0 && (lowest < 0 || row < lowest)) {
            lowest = row;
        }
    }
    // With no playing row, or the lowest at row 0, it wraps to the last row.
    return lowest <= 0 ? rowCount - 1 : lowest - 1;
}

bool PlayBook::IsPlaying(int row) const {
    // The row ≥ 0 check keeps -1 from matching idle channels.
    return row >= 0 && std::find(playing_.begin(), playing_.end(), row) != playing_.end();
}

bool PlayBook::AnyPlaying() const {
    return std::any_of(playing_.begin(), playing_.end(), [](int row) { return row >= 0; });
}

}  // namespace tv
