// Intrusive links that put an instance on a runner-wide list without an
// allocation: the collect list of `with`, and the spatial and collision
// dirty lists. A list is circular around an anchor; an unlinked link points
// at itself and names no list.
#pragma once
#include <cstdint>

struct CInstance;
struct InstanceLinkList;

struct InstanceLink {
    InstanceLink* next;
    InstanceLink* previous;
    InstanceLinkList* list;  // null while unlinked
    CInstance* instance;     // the instance that carries the link
};

struct InstanceLinkList {
    InstanceLink anchor;  // anchor.instance is null
    int32_t count;
};

inline void InstanceLink_Init(InstanceLink* link, CInstance* owner)
{
    link->next = link->previous = link;
    link->list = nullptr;
    link->instance = owner;
}

// Lists are globals that start zeroed: the anchor closes on first use.
inline void InstanceLinkList_Ready(InstanceLinkList* list)
{
    if (!list->anchor.next) InstanceLink_Init(&list->anchor, nullptr);
}

inline void InstanceLink_Unlink(InstanceLink* link)
{
    if (!link->list) return;
    link->previous->next = link->next;
    link->next->previous = link->previous;
    --link->list->count;
    link->next = link->previous = link;
    link->list = nullptr;
}

// At the tail; a link on another list (or on this one) leaves it first.
inline void InstanceLinkList_Append(InstanceLinkList* list, InstanceLink* link)
{
    InstanceLinkList_Ready(list);
    InstanceLink_Unlink(link);
    InstanceLink* tail = list->anchor.previous;
    link->previous = tail;
    link->next = &list->anchor;
    tail->next = link;
    list->anchor.previous = link;
    link->list = list;
    ++list->count;
}

// At the head; a link on any list leaves it first.
inline void InstanceLinkList_Push(InstanceLinkList* list, InstanceLink* link)
{
    InstanceLinkList_Ready(list);
    InstanceLink_Unlink(link);
    InstanceLink* head = list->anchor.next;
    link->next = head;
    link->previous = &list->anchor;
    head->previous = link;
    list->anchor.next = link;
    link->list = list;
    ++list->count;
}

inline bool InstanceLinkList_Empty(const InstanceLinkList* list) { return list->count == 0; }

// The first instance of the list, or null; the next after a link, or null at the end.
inline CInstance* InstanceLinkList_First(InstanceLinkList* list)
{
    InstanceLinkList_Ready(list);
    return list->anchor.next->instance;
}

// Unlinks every link.
inline void InstanceLinkList_Clear(InstanceLinkList* list)
{
    InstanceLinkList_Ready(list);
    while (list->anchor.next != &list->anchor) InstanceLink_Unlink(list->anchor.next);
}
