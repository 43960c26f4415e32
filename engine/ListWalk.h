#pragma once
// Walks of the engine's lists for the hot paths: the walk of ForEach with
// the function called in place rather than through std::function (no list
// overrides ForEach), and the first item such a walk meets that is set.
#include "engine/LinkedList.h"

// The items ForEach meets, in its order: nodes marked removed are passed
// over, and the next node is taken before each call, so the function may
// remove the current item.
template <class Item, class Function>
void ForEachInPlace(const TListBase<Item>& list, Function&& function) {
    typename TListBase<Item>::CListPosition node = nullptr;
    for (list.GetHeadPosition(node); node;) {
        const typename TListBase<Item>::CListPosition next = node->next;
        if (!node->removed)
            function(node->item);
        node = next;
    }
}

// The first item ForEach meets that is not a null pointer; null when there
// is none.
template <class T> T* FirstSetItem(const TListBase<T*>& list) {
    typename TListBase<T*>::CListPosition node = nullptr;
    for (list.GetHeadPosition(node); node; node = node->next)
        if (!node->removed && node->item)
            return node->item;
    return nullptr;
}
