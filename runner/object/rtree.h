// An R-tree (quadratic split) over integer rectangles holding instances: at
// most 6 branches per node, at least 2 in every node but the root. Nodes come
// from blocks of a fixed number of nodes; released nodes are reused first and
// blocks are given back only with the whole tree.
#pragma once
#include <cstdint>
#include <vector>

struct CInstance;

struct RTreeRect {
    int32_t min[2];
    int32_t max[2];  // both bounds belong to the rectangle
};

constexpr int kRTreeMaxBranches = 6;
constexpr int kRTreeMinBranches = 2;

struct RTreeNode;
struct RTreeBranch {
    RTreeRect rect;
    RTreeNode* child;     // inner nodes
    CInstance* instance;  // leaves
};
struct RTreeNode {
    int32_t count;
    int32_t level;  // 0 for a leaf
    RTreeBranch branches[kRTreeMaxBranches];
};

// Returns false to stop the search.
using RTreeCallback = bool (*)(CInstance* instance, void* context);

class RTree {
public:
    explicit RTree(int32_t nodesPerBlock = 1024);
    ~RTree();
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    void Insert(const RTreeRect& rect, CInstance* instance);
    // True when the instance was found under a branch meeting the rectangle.
    bool Remove(const RTreeRect& rect, CInstance* instance);
    // Visits every entry meeting the rectangle (touching counts); the result
    // counts the entries met, each before its callback.
    int32_t Search(const RTreeRect& rect, RTreeCallback callback, void* context) const;
    // Entries whose rectangles the segment may cross.
    int32_t SearchSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, RTreeCallback callback,
                          void* context) const;
    // The cover of the root: every entry lies inside it.
    RTreeRect Cover() const;
    const RTreeNode* Root() const { return root_; }
    int32_t RootLevel() const { return root_->level; }

private:
    RTreeNode* NewNode();
    void FreeNode(RTreeNode* node);
    bool InsertRecursive(const RTreeBranch& branch, RTreeNode* node, RTreeNode** split, int32_t level);
    void InsertAtLevel(const RTreeBranch& branch, int32_t level);
    bool AddBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** split);
    void SplitNode(RTreeNode* node, const RTreeBranch& branch, RTreeNode** split);
    bool RemoveRecursive(const RTreeRect& rect, CInstance* instance, RTreeNode* node,
                         std::vector<RTreeNode*>* reinsert);
    int32_t SearchRecursive(const RTreeNode* node, const RTreeRect& rect, RTreeCallback callback, void* context,
                            bool* stop) const;
    int32_t SegmentRecursive(const RTreeNode* node, double x1, double y1, double x2, double y2,
                             RTreeCallback callback, void* context, bool* stop) const;

    int32_t nodesPerBlock_;
    std::vector<RTreeNode*> blocks_;
    int32_t usedInBlock_;
    RTreeNode* freeList_ = nullptr;
    RTreeNode* root_;
};

bool RTreeRect_Overlap(const RTreeRect& a, const RTreeRect& b);
RTreeRect RTreeRect_Combine(const RTreeRect& a, const RTreeRect& b);
// (max x - min x) * (max y - min y) in single precision.
float RTreeRect_Area(const RTreeRect& r);
