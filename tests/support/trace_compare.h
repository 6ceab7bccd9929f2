// Compares the frames of two play-harness runs that should be the same play,
// such as a recorded run and its playback: instance ids differ between runs,
// so each run's ids are renumbered by first appearance (in the order the ids
// were handed out, within the frame an instance is first seen).
//
// The frames compared are those with a note "PREFIX K ID OBJECT X Y ..." that
// a fixture's probe writes; the instances of a frame are listed by their new
// numbers with the positions as the note wrote them, beside the frame's
// object counts and the random generator's digest from the trace.
#pragma once
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/play_trace.h"

struct ComparedFrame {
    long frame = 0;  // the harness frame it was seen in
    std::string instances;
    std::map<std::string, int> counts;
    std::string random;
};

// The noted frames of a run in order, from harness frame `from` on. Objects
// in `skipped` are left out of the instance lists (ones a playback makes in
// another order by design), not of the counts.
inline std::vector<ComparedFrame> Test_NotedFrames(const HarnessTrace& t, const std::string& prefix,
                                                   const std::set<std::string>& skipped = {}, long from = 0)
{
    std::vector<ComparedFrame> out;
    std::map<int, int> renumbered;
    for (auto it = t.notes.lower_bound(from); it != t.notes.end(); ++it)
        for (const std::string& note : it->second) {
            const long frame = it->first;
            if (note.rfind(prefix + " ", 0) != 0) continue;
            std::istringstream words(note.substr(prefix.size() + 1));
            std::string counter;
            words >> counter;
            std::vector<std::tuple<int, std::string, std::string, std::string>> seen;
            // The note ends with the writer's object and id, which stop the reading.
            int id = 0;
            for (std::string object, x, y; words >> id >> object >> x >> y;)
                if (!skipped.count(object)) seen.emplace_back(id, object, x, y);
            std::sort(seen.begin(), seen.end());
            for (const auto& s : seen)
                if (!renumbered.count(std::get<0>(s))) {
                    const int next = int(renumbered.size());
                    renumbered[std::get<0>(s)] = next;
                }
            std::vector<std::tuple<int, std::string, std::string, std::string>> listed;
            for (auto [raw, object, x, y] : seen) listed.emplace_back(renumbered[raw], object, x, y);
            std::sort(listed.begin(), listed.end());
            ComparedFrame f;
            f.frame = frame;
            for (const auto& [n, object, x, y] : listed)
                f.instances += "#" + std::to_string(n) + " " + object + " " + x + " " + y + "\n";
            if (const auto c = t.counts.find(frame); c != t.counts.end()) f.counts = c->second;
            if (const auto r = t.random.find(frame); r != t.random.end()) f.random = r->second;
            out.push_back(std::move(f));
        }
    return out;
}

// The first difference between the first `n` frames of two runs, as text for
// a failure message; empty when they are the same.
inline std::string Test_FirstDifference(const std::vector<ComparedFrame>& a, const std::vector<ComparedFrame>& b,
                                        size_t n)
{
    if (a.size() < n || b.size() < n)
        return "too few frames: " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " for " +
               std::to_string(n);
    for (size_t k = 0; k < n; ++k) {
        const std::string where = "compared frame " + std::to_string(k + 1) + " (harness frames " +
                                  std::to_string(a[k].frame) + " and " + std::to_string(b[k].frame) + "): ";
        if (a[k].instances != b[k].instances) {
            std::istringstream la(a[k].instances), lb(b[k].instances);
            std::string x, y;
            while (true) {
                const bool gotA = bool(std::getline(la, x)), gotB = bool(std::getline(lb, y));
                if (!gotA && !gotB) break;
                if (!gotA || !gotB || x != y)
                    return where + "instance \"" + (gotA ? x : "(none)") + "\" against \"" + (gotB ? y : "(none)") + "\"";
            }
        }
        if (a[k].counts != b[k].counts) {
            std::set<std::string> objects;
            for (const auto& [o, c] : a[k].counts) objects.insert(o);
            for (const auto& [o, c] : b[k].counts) objects.insert(o);
            for (const std::string& o : objects) {
                const auto ca = a[k].counts.find(o), cb = b[k].counts.find(o);
                const int na = ca == a[k].counts.end() ? 0 : ca->second;
                const int nb = cb == b[k].counts.end() ? 0 : cb->second;
                if (na != nb) return where + "count of " + o + " " + std::to_string(na) + " against " + std::to_string(nb);
            }
        }
        if (a[k].random != b[k].random) return where + "random " + a[k].random + " against " + b[k].random;
    }
    return "";
}
