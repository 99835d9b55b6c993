#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dice/catalogue.h"
#include "dice/custom_kinds.h"
#include "dice/notation.h"
#include "platform/platform.h"

namespace plomvex {

// What is told of a kind file that is no file to read, each a text for the catalogues.
inline constexpr std::string_view kKindNotRegular = "not a regular file (a folder, a FIFO or a device)";
inline constexpr std::string_view kKindUnreadable = "cannot be read";
inline constexpr std::string_view kKindTooManyFiles = "more than {most} kind files: only the first {most} by name are read";
inline constexpr std::string_view kKindFolderMessages[] = {kKindNotRegular, kKindUnreadable, kKindTooManyFiles};

// The kinds of every *.txt in dice/ (shipped) and then data/dice/ (the player's), each folder's
// in the order of their names, into the catalogue after the ten. Each file left out is told in
// one line through `tell`, "plomvex: data/dice/Weather.txt: line 4: ...", in the words of
// `translate`; the rest are read all the same. A folder that is not there has no kinds. Reads
// nothing but those files and looks for nothing but their pictures beside them, so that a
// thousand files cost some milliseconds.
void loadCustomKinds(DiceCatalogue& catalogue, FileSystem& files, const std::function<void(std::string_view)>& tell,
                     const TextTranslator& translate = nullptr);

// The names of the kinds from files, as loadCustomKinds reads them, for --help: what is wrong
// with a file is told where its kind is used, not there.
std::vector<std::string> fileKindNames(FileSystem& files);

// The line told for a kind file refused, without "plomvex: ".
std::string kindRefusalText(const KindRefusal& refusal, const TextTranslator& translate = nullptr);

}  // namespace plomvex
