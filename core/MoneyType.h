#pragma once

// What a money item is worth and which icon flies for it.
enum class MoneyType { DOLLAR = 0, GOLD = 1 };
