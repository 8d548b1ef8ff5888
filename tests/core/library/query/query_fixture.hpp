/*
 * Builds a Library in memory: each record helper stores a new record under its id and returns a
 * reference to the stored one, so a test's later edits are seen by queries on `lib`.
 */
#pragma once
// A small in-memory library for the query tests; nothing touches the disk.

#include <string>

#include "tessarine/library/model/model.hpp"

namespace tessarine::fixture {

struct MemLibrary {
  Library lib;

  Board& board(std::string title, bool favorite = false, TimeMs created = 0) {
    Board b = Board::create(std::move(title));
    b.favorite = favorite;
    b.createdAt = created;
    Id id = b.id;
    lib.boards.emplace(id, std::move(b));
    return lib.boards.at(id).mut();
  }

  Item& item(const Board& on, ItemKind kind = ItemKind::Note, TimeMs created = 0) {
    Item i = Item::create(on.id, kind);
    i.createdAt = created;
    Id id = i.id;
    lib.items.emplace(id, std::move(i));
    return lib.items.at(id).mut();
  }

  Id tag(Board& on, std::string title) {
    // Order counts from one: the first tag gets 1.0, the second 2.0.
    Tag t{Id::random(), std::move(title), "E8C547", static_cast<double>(on.tags.size() + 1)};
    on.tags.push_back(t);
    return t.id;
  }
};

}  // namespace tessarine::fixture
