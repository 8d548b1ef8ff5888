#pragma once
// What the boards home shows, and nothing it could change: the library with its revision and
// the search text the cards are matched against. Two services come along: the decoded-picture
// cache, and the picture a card's preview shows now (one not made yet reads as pending; the
// home asks for its making through its intents).

#include <cstdint>
#include <string>

#include "tessarine/enrich/enrich_book.hpp"
#include "tessarine/home/home_model.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::app {

class ImageLru;

class HomeSource {
 public:
  virtual ~HomeSource() = default;

  virtual const Library& library() const = 0;
  virtual uint64_t revision() const = 0;
  virtual const std::string& search_text() const = 0;
  // A board's live items and the item its card shows, kept from change to change.
  virtual home::BoardCardFacts board_card(const Id& board) const = 0;

  // ---- services ----
  virtual ImageLru& image_lru() const = 0;
  // Where the card's picture comes from now; queues nothing.
  virtual enrich::CardImage card_image(const Item& item) const = 0;
};

}  // namespace tessarine::app
