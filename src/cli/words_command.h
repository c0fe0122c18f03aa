// "belvox words DATENBANK MASKE [--sort alphabetisch|aufsteigend|absteigend]
// [--json] [--count]": the word list of a word mask or phonetic term with
// each word's reference count, as the word list screen shows it.
#pragma once

#include "cli/command.h"

namespace bvx::cli {

const Command& WordsCommand();

}  // namespace bvx::cli
