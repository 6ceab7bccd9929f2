/*
 * Stores instances by rectangle and finds those that meet a rectangle or may meet a segment. An
 * insertion descends to the branch that grows least and may split nodes on the way back up; a
 * removal takes out nodes left too thin and inserts their branches again at the same level.
 * Searches skip a subtree when its branch rectangle misses, so every change must keep each branch
 * rectangle covering all that lies below it.
 */
#include "runner/object/rtree.h"

#include <algorithm>
#include <cstring>

#include "runner/core/memory.h"

bool RTreeRect_Overlap(const RTreeRect& a, const RTreeRect& b)
{
    for (int d = 0; d < 2; ++d)
        if (a.min[d] > b.max[d] || b.min[d] > a.max[d]) return false;
    return true;
}

RTreeRect RTreeRect_Combine(const RTreeRect& a, const RTreeRect& b)
{
    RTreeRect r;
    for (int d = 0; d < 2; ++d) {
        r.min[d] = std::min(a.min[d], b.min[d]);
        r.max[d] = std::max(a.max[d], b.max[d]);
    }
    return r;
}

float RTreeRect_Area(const RTreeRect& r)
{
    // Widening to double before subtracting keeps far-apart bounds from overflowing int32_t. A
    // rectangle one pixel wide or high has area 0.
    return float(double(r.max[0]) - r.min[0]) * float(double(r.max[1]) - r.min[1]);
}

namespace {

RTreeRect NodeCover(const RTreeNode* n)
{
    // Branch 0 is read without a check, so the node must hold at least one branch.
    RTreeRect r = n->branches[0].rect;
    for (int32_t k = 1; k < n->count; ++k) r = RTreeRect_Combine(r, n->branches[k].rect);
    return r;
}

void DisconnectBranch(RTreeNode* n, int32_t index)
{
    // The last branch fills the gap, so the order changes and a loop over the node must not simply
    // go on to the next index.
    n->branches[index] = n->branches[n->count - 1];
    --n->count;
}

int32_t PickBranch(const RTreeRect& rect, const RTreeNode* n)
{
    int32_t best = 0;
    float bestGrowth = 0, bestArea = 0;
    for (int32_t k = 0; k < n->count; ++k) {
        const float area = RTreeRect_Area(n->branches[k].rect);
        const float growth = RTreeRect_Area(RTreeRect_Combine(rect, n->branches[k].rect)) - area;
        // Least growth wins, then the smaller area. For a new square 4 to 6, a branch covering 0
        // to 10 grows by 0 and one covering 4 to 5 by 4 - 1 = 3, so the first is taken.
        if (k == 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
            best = k;
            bestGrowth = growth;
            bestArea = area;
        }
    }
    return best;
}

}  // namespace

// usedInBlock_ starts as if a block were full, so the first NewNode call allocates one.
RTree::RTree(int32_t nodesPerBlock) : nodesPerBlock_(nodesPerBlock), usedInBlock_(nodesPerBlock)
{
    root_ = NewNode();
    root_->level = 0;
}

RTree::~RTree()
{
    for (RTreeNode* block : blocks_) MEM_FREE(block);
}

RTreeNode* RTree::NewNode()
{
    RTreeNode* n;
    if (freeList_) {
        n = freeList_;
        // FreeNode keeps the link in the node's first bytes, over its count, so it has to be read
        // before the count is reset.
        std::memcpy(&freeList_, n, sizeof(RTreeNode*));
    } else {
        if (usedInBlock_ >= nodesPerBlock_) {
            blocks_.push_back(static_cast<RTreeNode*>(MEM_ALLOC(sizeof(RTreeNode) * size_t(nodesPerBlock_))));
            usedInBlock_ = 0;
        }
        n = blocks_.back() + usedInBlock_++;
    }
    n->count = 0;
    n->level = -1;
    return n;
}

void RTree::FreeNode(RTreeNode* n)
{
    std::memcpy(n, &freeList_, sizeof(RTreeNode*));
    freeList_ = n;
}

RTreeRect RTree::Cover() const
{
    if (root_->count == 0) return {{0, 0}, {-1, -1}};
    return NodeCover(root_);
}

void RTree::Insert(const RTreeRect& rect, CInstance* instance) { InsertAtLevel({rect, nullptr, instance}, 0); }

// level names the node level that receives the branch: 0 for an instance, higher when Remove puts
// back a subtree. It must not exceed the root's level.
void RTree::InsertAtLevel(const RTreeBranch& branch, int32_t level)
{
    RTreeNode* split = nullptr;
    if (InsertRecursive(branch, root_, &split, level)) {
        // The root itself was split, so a new root one level up takes both halves. Two branches
        // cannot overflow it, hence the null split pointers.
        RTreeNode* newRoot = NewNode();
        newRoot->level = root_->level + 1;
        AddBranch({NodeCover(root_), root_, nullptr}, newRoot, nullptr);
        AddBranch({NodeCover(split), split, nullptr}, newRoot, nullptr);
        root_ = newRoot;
    }
}

// True when the node was split (the new half in *split).
bool RTree::InsertRecursive(const RTreeBranch& branch, RTreeNode* n, RTreeNode** split, int32_t level)
{
    if (n->level > level) {
        const int32_t k = PickBranch(branch.rect, n);
        RTreeNode* childSplit = nullptr;
        if (!InsertRecursive(branch, n->branches[k].child, &childSplit, level)) {
            n->branches[k].rect = RTreeRect_Combine(branch.rect, n->branches[k].rect);
            return false;
        }
        // The child gave some branches away in its split, so its cover is computed afresh instead
        // of being widened.
        n->branches[k].rect = NodeCover(n->branches[k].child);
        return AddBranch({NodeCover(childSplit), childSplit, nullptr}, n, split);
    }
    return AddBranch(branch, n, split);
}

bool RTree::AddBranch(const RTreeBranch& branch, RTreeNode* n, RTreeNode** split)
{
    if (n->count < kRTreeMaxBranches) {
        n->branches[n->count++] = branch;
        return false;
    }
    SplitNode(n, branch, split);
    return true;
}

void RTree::SplitNode(RTreeNode* n, const RTreeBranch& extra, RTreeNode** split)
{
    constexpr int kTotal = kRTreeMaxBranches + 1;
    constexpr int kMostPerGroup = kTotal - kRTreeMinBranches;
    RTreeBranch all[kTotal];
    std::copy(n->branches, n->branches + kRTreeMaxBranches, all);
    all[kRTreeMaxBranches] = extra;
    float areas[kTotal];
    for (int k = 0; k < kTotal; ++k) areas[k] = RTreeRect_Area(all[k].rect);

    int seed0 = 0, seed1 = 1;
    float worst = 0;
    bool first = true;
    for (int i = 0; i < kTotal - 1; ++i)
        for (int j = i + 1; j < kTotal; ++j) {
            // The seeds are the pair that would waste most area together: x 0 to 2 and 8 to 10,
            // both with y 0 to 2, give 20 - 4 - 4 = 12. Overlapping pairs can come out negative,
            // so first forces the initial choice.
            const float waste = RTreeRect_Area(RTreeRect_Combine(all[i].rect, all[j].rect)) - areas[i] - areas[j];
            if (first || waste > worst) {
                worst = waste;
                seed0 = i;
                seed1 = j;
                first = false;
            }
        }
    int group[kTotal];
    std::fill(group, group + kTotal, -1);
    int count[2] = {0, 0};
    RTreeRect cover[2];
    auto classify = [&](int k, int g) {
        cover[g] = count[g] == 0 ? all[k].rect : RTreeRect_Combine(cover[g], all[k].rect);
        group[k] = g;
        ++count[g];
    };
    classify(seed0, 0);
    classify(seed1, 1);
    while (count[0] + count[1] < kTotal && count[0] < kMostPerGroup && count[1] < kMostPerGroup) {
        float biggest = -1;
        int chosen = -1, chosenGroup = 0;
        for (int k = 0; k < kTotal; ++k) {
            if (group[k] != -1) continue;
            const float growth0 = RTreeRect_Area(RTreeRect_Combine(all[k].rect, cover[0])) - RTreeRect_Area(cover[0]);
            const float growth1 = RTreeRect_Area(RTreeRect_Combine(all[k].rect, cover[1])) - RTreeRect_Area(cover[1]);
            // The branch with the strongest preference is placed next: growths of 10 and 4 give d
            // = -6, which becomes 6 in favour of group 1. Each placement changes a cover, so
            // growths are recomputed every round.
            float d = growth1 - growth0;
            int g = 0;
            if (d < 0) {
                d = -d;
                g = 1;
            }
            if (d > biggest || (d == biggest && count[g] < count[chosenGroup])) {
                biggest = d;
                chosen = k;
                chosenGroup = g;
            }
        }
        classify(chosen, chosenGroup);
    }
    // A full group ends the loop early, and the rest must join the other one to reach the minimum:
    // counts of 5 and 1 end as 5 and 2.
    if (count[0] + count[1] < kTotal) {
        const int rest = count[0] >= kMostPerGroup ? 1 : 0;
        for (int k = 0; k < kTotal; ++k)
            if (group[k] == -1) classify(k, rest);
    }
    RTreeNode* other = NewNode();
    other->level = n->level;
    n->count = 0;
    for (int k = 0; k < kTotal; ++k) {
        RTreeNode* into = group[k] == 0 ? n : other;
        into->branches[into->count++] = all[k];
    }
    *split = other;
}

bool RTree::Remove(const RTreeRect& rect, CInstance* instance)
{
    std::vector<RTreeNode*> reinsert;
    if (!RemoveRecursive(rect, instance, root_, &reinsert)) return false;
    // Reinsertion waits until the descent is over but comes before the root may shrink, so the
    // level of each saved node still exists in the tree.
    for (RTreeNode* n : reinsert) {
        for (int32_t k = 0; k < n->count; ++k) InsertAtLevel(n->branches[k], n->level);
        FreeNode(n);
    }
    if (root_->count == 1 && root_->level > 0) {
        RTreeNode* child = root_->branches[0].child;
        FreeNode(root_);
        root_ = child;
    }
    return true;
}

bool RTree::RemoveRecursive(const RTreeRect& rect, CInstance* instance, RTreeNode* n,
                            std::vector<RTreeNode*>* reinsert)
{
    if (n->level > 0) {
        for (int32_t k = 0; k < n->count; ++k) {
            // The rectangle only guides the descent, while the leaf compares the instance pointer.
            // A wrong rectangle can therefore miss an instance that is present.
            if (!RTreeRect_Overlap(rect, n->branches[k].rect)) continue;
            RTreeNode* child = n->branches[k].child;
            if (!RemoveRecursive(rect, instance, child, reinsert)) continue;
            if (child->count >= kRTreeMinBranches) {
                n->branches[k].rect = NodeCover(child);
            } else {
                reinsert->push_back(child);
                DisconnectBranch(n, k);
            }
            return true;
        }
        return false;
    }
    for (int32_t k = 0; k < n->count; ++k)
        if (n->branches[k].instance == instance) {
            DisconnectBranch(n, k);
            return true;
        }
    return false;
}

int32_t RTree::Search(const RTreeRect& rect, RTreeCallback callback, void* context) const
{
    // The shared flag ends the loops of all outer calls too. The callback must not change this
    // tree, since its nodes are being walked.
    bool stop = false;
    return SearchRecursive(root_, rect, callback, context, &stop);
}

int32_t RTree::SearchRecursive(const RTreeNode* n, const RTreeRect& rect, RTreeCallback callback, void* context,
                               bool* stop) const
{
    int32_t hits = 0;
    for (int32_t k = 0; k < n->count && !*stop; ++k) {
        if (!RTreeRect_Overlap(rect, n->branches[k].rect)) continue;
        if (n->level > 0) {
            hits += SearchRecursive(n->branches[k].child, rect, callback, context, stop);
        } else {
            ++hits;
            if (callback && !callback(n->branches[k].instance, context)) *stop = true;
        }
    }
    return hits;
}

namespace {

// Whether the segment (x1 <= x2) may cross [min, max + 1) on both axes: the
// y range is taken over the part of the segment inside the x range, widened
// by a pixel so that rounding never drops a rectangle the segment touches.
bool SegmentMeets(const RTreeRect& r, double x1, double y1, double x2, double y2)
{
    const double lo = r.min[0], hi = double(r.max[0]) + 1;
    if (x2 < lo || x1 >= hi) return false;
    double ya = y1, yb = y2;
    if (x2 > x1) {
        const double slope = (y2 - y1) / (x2 - x1);
        // For a segment from (0, 0) to (10, 20) and a rectangle with x 4 to 5, the slope is 2, ca
        // is 4 and cb is 6, so y runs from 8 to 12 and is widened to 7 to 13.
        const double ca = std::max(x1, lo), cb = std::min(x2, hi);
        ya = y1 + slope * (ca - x1);
        yb = y1 + slope * (cb - x1);
    }
    const double ymin = std::min(ya, yb) - 1, ymax = std::max(ya, yb) + 1;
    return ymax >= r.min[1] && ymin < double(r.max[1]) + 1;
}

}  // namespace

int32_t RTree::SearchSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, RTreeCallback callback,
                             void* context) const
{
    // Both coordinates swap together, so the segment stays the same while SegmentMeets gets x1 <=
    // x2.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    bool stop = false;
    return SegmentRecursive(root_, x1, y1, x2, y2, callback, context, &stop);
}

int32_t RTree::SegmentRecursive(const RTreeNode* n, double x1, double y1, double x2, double y2,
                                RTreeCallback callback, void* context, bool* stop) const
{
    int32_t hits = 0;
    for (int32_t k = 0; k < n->count && !*stop; ++k) {
        if (!SegmentMeets(n->branches[k].rect, x1, y1, x2, y2)) continue;
        if (n->level > 0) {
            hits += SegmentRecursive(n->branches[k].child, x1, y1, x2, y2, callback, context, stop);
        } else {
            ++hits;
            if (callback && !callback(n->branches[k].instance, context)) *stop = true;
        }
    }
    return hits;
}
