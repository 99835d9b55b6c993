/*
 * Fills the catalogue that maps face numbers to labels and kinds to ranges of faces. The faces of
 * all kinds share one numbering, laid end to end in kind order, so a face number alone tells its
 * kind. The labels are views of string literals and stay valid for the whole run.
 */
#include "dice/catalogue.h"

#include "platform/platform.h"

namespace plomvex {

namespace {

constexpr std::array<std::string_view, 20> kNumbers = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
};

// Face counts in kind order; the ranges follow from them.
constexpr std::array<int, kKindCount> kFacesPerKind = {6, 2, 8, 12, 20, 8, 12, 4, 5, 4};

// Word labels of faces 48..80 (compass, zodiac, suits, passages, elements).
constexpr std::array<std::string_view, 33> kWordsFrom48 = {
    "Север", "Юг", "Запад", "Восток", "ЮВ", "ЮЗ", "СЗ", "СВ",
    "Овен", "Телец", "Близ-цы", "Рак", "Лев", "Дева", "Весы", "Скорп-н",
    "Стрелец", "Козерог", "Водолей", "Рыбы",
    "Трефы", "Пики", "Черви", "Бубны",
    "Зал", "Коридор", "Развилка", "Тупик", "Поворот",
    "Вода", "Огонь", "Земля", "Воздух",
};

}  // namespace

void fitStripLabels(DiceCatalogue& catalogue) {
    for (std::size_t f = 0; f < catalogue.faceLabels.size(); ++f)
        catalogue.stripLabels[f] = fitLabel(catalogue.faceLabels[f], kLabelColumns);
}

void buildDiceCatalogue(DiceCatalogue& catalogue) {
    auto& labels = catalogue.faceLabels;
    for (int f = 0; f <= 5; ++f) labels[f] = kNumbers[f];
    labels[6] = "Орёл";
    labels[7] = "Решка";
    for (int f = 8; f <= 15; ++f) labels[f] = kNumbers[f - 8];
    for (int f = 16; f <= 27; ++f) labels[f] = kNumbers[f - 16];
    for (int f = 28; f <= 47; ++f) labels[f] = kNumbers[f - 28];
    for (int f = 48; f <= 80; ++f) labels[f] = kWordsFrom48[f - 48];

    fitStripLabels(catalogue);

    // Each range starts where the one before it ended: 6, 2 and 8 faces give 0..5, 6..7 and 8..15.
    // The ten counts add up to 81, which is kFaceCount; a changed count shifts the later ranges,
    // and the label blocks above must move with them.
    std::int32_t first = 0;
    for (int k = 0; k < kKindCount; ++k) {
        catalogue.kindRanges[k] = {first, first + kFacesPerKind[k] - 1};
        first += kFacesPerKind[k];
    }
}

}  // namespace plomvex
