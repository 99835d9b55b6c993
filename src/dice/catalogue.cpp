#include "dice/catalogue.h"

namespace plomvex {

namespace {

constexpr std::array<std::string_view, 20> kNumbers = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
};

// Face counts in kind order; the ranges, and with them the labels' places, follow from them.
constexpr std::array<int, kKindCount> kFacesPerKind = {6, 2, 8, 12, 20, 8, 12, 4, 5, 4};
static_assert([] {
    int faces = 0;
    for (int n : kFacesPerKind) faces += n;
    return faces == kFaceCount;
}());

// The labels of the kinds whose faces are words, in kind order (coin, compass, zodiac, suits,
// passages, elements); a numbered kind's faces read 1 up to its number of faces.
constexpr std::array<std::string_view, 35> kWords = {
    "Орёл", "Решка",
    "Север", "Юг", "Запад", "Восток", "ЮВ", "ЮЗ", "СЗ", "СВ",
    "Овен", "Телец", "Близ-цы", "Рак", "Лев", "Дева", "Весы", "Скорп-н",
    "Стрелец", "Козерог", "Водолей", "Рыбы",
    "Трефы", "Пики", "Черви", "Бубны",
    "Зал", "Коридор", "Развилка", "Тупик", "Поворот",
    "Вода", "Огонь", "Земля", "Воздух",
};

}  // namespace

void buildDiceCatalogue(DiceCatalogue& catalogue) {
    std::int32_t first = 0;
    std::size_t word = 0;
    for (std::size_t k = 0; k < kKindCount; ++k) {
        const KindRange range = {first, first + kFacesPerKind[k] - 1};
        catalogue.kindRanges[k] = range;
        for (std::int32_t f = range.first; f <= range.last; ++f)
            catalogue.faceLabels[static_cast<std::size_t>(f)] =
                kKinds[k].facesAreNumbers ? kNumbers[static_cast<std::size_t>(f - first)] : kWords[word++];
        first = range.last + 1;
    }
}

}  // namespace plomvex
