// The character record: everything known about the one character of a run.
#pragma once

#include <cstdint>

#include "character/classes.hpp"
#include "character/races.hpp"

namespace quorrinth {

// The rules fix its limits: every number is a 16-bit integer, and the
// name holds at most 119 bytes and a zero byte. Every text field refers to
// one of the rules' constant texts, never into the record, so a copy of
// the record stands alone.
struct Record {
    char name[120] = {};  // the word typed, and its zero byte

    std::int16_t strength = 0;
    std::int16_t intelligence = 0;
    std::int16_t wisdom = 0;
    std::int16_t dexterity = 0;
    std::int16_t constitution = 0;
    std::int16_t charisma = 0;
    std::int16_t comeliness = 0;

    RaceCode race = kNoRace;
    const char* race_text = nullptr;  // the race's, the subrace's, or a half-elf's
    std::int16_t age = 0;
    WorldCode world = kNoWorld;
    ClassCode class_code = kNoClass;
    const char* class_text = nullptr;
    std::int16_t hit_die = 0;  // faces of the die rolled for the hit points

    const char* secondary_skill = nullptr;
    const char* alignment = nullptr;
    const char* language = nullptr;
    const char* appearance = nullptr;
    const char* sex = nullptr;
    const char* homeland = nullptr;
    const char* sanity = nullptr;
    const char* spell = nullptr;

    std::int16_t gold = 0;
    const char* armor = nullptr;
    std::int16_t armor_class = 0;
};

}  // namespace quorrinth
