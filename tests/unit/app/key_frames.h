// One frame of key handling with exactly the given keys held.
#pragma once

#include <initializer_list>

#include "app/input.h"
#include "tests/fake_kit/fake_kit.h"

inline int Frame(std::initializer_list<int> held) {
    fake::ClearKeys();
    for (int k : held) fake::SetKey(k, true);
    return HandleInput();
}
