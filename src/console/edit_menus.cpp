/*
 * Builds the five price-editing menus from constant item tables and runs each one through the
 * shared menu loop. An EditMenu pairs a title and a prompt noun with a span of EditItems.
 * writeEditMenu numbers the items from 1, and the chosen number indexes back into the same span,
 * so table order is menu order. A chosen cost or factor is read straight into the PriceBook, a
 * sub-menu item runs another menu function, and a return item leaves with Flow::Leave.
 */
#include "console/edit_menus.h"

#include <span>

#include "console/number_read.h"

namespace loomledger {

namespace {

// The kind decides which EditItem fields are used: ingredient for Cost, factor for Factor and
// subMenu for SubMenu, while Return uses only the label.
enum class ItemKind { Cost, Factor, SubMenu, Return };

struct EditItem {
  ItemKind kind;
  std::string_view label;  // empty for a cost, which shows its ingredient's label
  Ingredient ingredient = Ingredient::Hemp;
  float PriceBook::*factor = nullptr;
  Flow (*subMenu)(Console&, PriceBook&) = nullptr;
};

struct EditMenu {
  std::string_view title;
  std::string_view promptNoun;  // "New Hemp price: ", "New Basic Labor cost: ", ...
  std::span<const EditItem> items;
};

// Each helper fills only the fields its kind uses, and the rest keep the defaults Hemp and null.
constexpr EditItem cost(Ingredient ingredient) { return {ItemKind::Cost, {}, ingredient}; }

constexpr EditItem factor(std::string_view label, float PriceBook::*field) {
  return {ItemKind::Factor, label, Ingredient::Hemp, field};
}

constexpr EditItem subMenu(std::string_view label, Flow (*run)(Console&, PriceBook&)) {
  return {ItemKind::SubMenu, label, Ingredient::Hemp, nullptr, run};
}

constexpr EditItem back(std::string_view label) { return {ItemKind::Return, label}; }

constexpr std::string_view kCostsTitle = "What costs would you like to edit?\n";

using enum Ingredient;

// The third item opens the mineral menu, and when that menu returns, chooseItem turns its Leave
// into Stay so this menu is shown again.
constexpr EditItem kRawMaterialItems[] = {
    cost(Hemp),
    cost(OldMansBeard),
    subMenu("Mineral Prices", &runMineralMenu),
    back("Return to Main Menu"),
};

constexpr EditItem kMineralItems[] = {
    cost(Lorandite), cost(Leushite),  cost(Tellurium), cost(Chalcocite),
    cost(Serandite), cost(Papagoite), cost(Sincosite), back("Return to Raw Material Menu"),
};

constexpr EditItem kDyeItems[] = {
    cost(RedDye),   cost(YellowDye),    cost(BlueDye),
    cost(GreenDye), cost(KrakensBlood), back("Return to Main Menu"),
};

constexpr EditItem kLaborItems[] = {
    cost(BasicLabor),
    cost(SkilledLabor),
    cost(ExpertLabor),
    back("Return to Main Menu"),
};

constexpr EditItem kAdjustmentItems[] = {
    factor("Buying", &PriceBook::buyingFactor),
    factor("Selling", &PriceBook::sellingFactor),
    back("Return to Main Menu"),
};

std::string_view labelOf(const EditItem& item) {
  return item.kind == ItemKind::Cost ? ingredientLabel(item.ingredient) : item.label;
}

void writeItemLine(Console& console, const PriceBook& book, std::int32_t number,
                   const EditItem& item) {
  writeInteger(console, number);
  writeText(console, ") ");
  writeText(console, labelOf(item));
  if (item.kind == ItemKind::Cost) {
    writeText(console, " : ");
    writeInteger(console, costOf(book, item.ingredient));
  } else if (item.kind == ItemKind::Factor) {
    writeText(console, " : ");
    writeFactor(console, book.*item.factor);
  }
  writeText(console, "\n");
}

void writeEditMenu(Console& console, const PriceBook& book, const EditMenu& menu) {
  writeText(console, menu.title);
  std::int32_t number = 1;
  // Numbering starts at 1 and follows table order, which matches the choice - 1 index in
  // runEditMenu.
  for (const EditItem& item : menu.items) writeItemLine(console, book, number++, item);
}

ReadStatus readCost(Console& console, PriceBook& book, Ingredient ingredient) {
  // The read starts from the stored cost because readInteger changes its target only on a whole
  // number, so on a failed read setCost writes the old cost back unchanged.
  std::int32_t value = costOf(book, ingredient);
  const ReadStatus status = readInteger(console, value);
  setCost(book, ingredient, value);
  return status;
}

// Asks for the new value and stores it; a failed read keeps the old one.
Flow editValue(Console& console, PriceBook& book, const EditMenu& menu, const EditItem& item) {
  writeText(console, "New ");
  writeText(console, labelOf(item));
  writeText(console, " ");
  writeText(console, menu.promptNoun);
  writeText(console, ": ");
  // A factor is read straight into the book's field, which readFactor changes only on success; the
  // Buying item, for example, prompts "New Buying adjustment (in decimal format): ".
  const ReadStatus status = item.kind == ItemKind::Cost ? readCost(console, book, item.ingredient)
                                                        : readFactor(console, book.*item.factor);
  if (status == ReadStatus::EndOfInput) return Flow::InputEnded;
  // Invalid input drops the rest of the line and is reported, but the menu stays, and only the end
  // of input unwinds.
  if (status == ReadStatus::Invalid) rejectEntry(console);
  return Flow::Stay;
}

Flow chooseItem(Console& console, PriceBook& book, const EditMenu& menu, const EditItem& item) {
  switch (item.kind) {
    case ItemKind::Cost:
    case ItemKind::Factor:
      return editValue(console, book, menu, item);
    case ItemKind::SubMenu:
      // A sub-menu's Leave ends only that sub-menu, while InputEnded passes on so every menu
      // unwinds.
      return stayUnlessEnded(item.subMenu(console, book));
    case ItemKind::Return:
      break;
  }
  return Flow::Leave;
}

Flow runEditMenu(Console& console, PriceBook& book, const EditMenu& menu) {
  return runMenuLoop(console, {.blankLineFirst = true,
                               .choiceCount = static_cast<std::int32_t>(menu.items.size()),
                               .write = [&](Console& c) { writeEditMenu(c, book, menu); },
                               .choose =
                                   [&](Console& c, std::int32_t choice) {
                                     // runMenuLoop passes only choices from 1 to choiceCount, so
                                     // choice - 1 always indexes within items; choice 4 in the raw
                                     // material menu, for example, is its return item.
                                     return chooseItem(
                                         c, book, menu,
                                         menu.items[static_cast<std::size_t>(choice - 1)]);
                                   }});
}

}  // namespace

Flow runRawMaterialMenu(Console& console, PriceBook& book) {
  // The EditMenu temporary lasts until runEditMenu returns, which covers the whole loop whose
  // lambdas hold it by reference.
  return runEditMenu(console, book, {kCostsTitle, "price", kRawMaterialItems});
}

Flow runMineralMenu(Console& console, PriceBook& book) {
  return runEditMenu(console, book, {kCostsTitle, "price", kMineralItems});
}

Flow runDyeMenu(Console& console, PriceBook& book) {
  return runEditMenu(console, book, {kCostsTitle, "price", kDyeItems});
}

Flow runLaborMenu(Console& console, PriceBook& book) {
  return runEditMenu(console, book, {kCostsTitle, "cost", kLaborItems});
}

Flow runAdjustmentMenu(Console& console, PriceBook& book) {
  return runEditMenu(console, book,
                     {"What adjustments would you like to edit?\n",
                      "adjustment (in decimal format)", kAdjustmentItems});
}

}  // namespace loomledger
