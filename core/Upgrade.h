#pragma once

// Base of a row of an upgrade table: what the level costs. A level outside
// a table reads as a zero row (effect 0, price 0).
struct Upgrade {
    int buyPrice = 0;
};
