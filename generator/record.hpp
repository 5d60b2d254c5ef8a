// The character record: everything known about the one character of a run.
#pragma once

#include <cstdint>

#include "generator/classes.hpp"

namespace quorrinth {

struct Record {
    char name[120] = {};  // the word typed: at most 119 bytes and a zero byte

    std::int16_t strength = 0;
    std::int16_t intelligence = 0;
    std::int16_t wisdom = 0;
    std::int16_t dexterity = 0;
    std::int16_t constitution = 0;
    std::int16_t charisma = 0;
    std::int16_t comeliness = 0;

    std::int16_t race = 0;          // 1-7
    const char* racechr = nullptr;  // race or subrace text
    std::int16_t age = 0;
    std::int16_t type = 0;  // world: 1 Greyhawk, 2 Forgotten Realms
    ClassCode class_ = kNoClass;
    const char* classchr = nullptr;
    std::int16_t hd = 0;  // hit die faces

    const char* skill = nullptr;
    const char* alignment = nullptr;
    const char* language = nullptr;
    const char* appearance = nullptr;
    const char* sex = nullptr;
    const char* homeland = nullptr;
    const char* sanity = nullptr;
    const char* spell = nullptr;

    std::int16_t gold = 0;
    const char* armor = nullptr;
    std::int16_t ac = 0;

    // Storage for the one text made at run time, a half-elf's race text
    // ("Half-" and an elf subrace); `racechr` refers to it until the sheet
    // has been printed.
    char composed_race[24] = {};
};

}  // namespace quorrinth
