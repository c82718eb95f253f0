#pragma once

#include <QString>

// A screen's zones as its files write them: "x-y-width-height" in percent of
// the screen, one per zone, joined by "|". The whole screen, two and three
// zones side by side (P) and one above the other (V).
namespace ZoneStrings {
const QString One = QStringLiteral("0-0-100-100");
const QString P2 = QStringLiteral("0-0-50-100|50-0-50-100");
const QString P3 = QStringLiteral("0-0-33.3-100|33.3-0-33.3-100|66.6-0-33.3-100");
const QString V2 = QStringLiteral("0-0-100-50|0-50-100-50");
const QString V3 = QStringLiteral("0-0-100-33.3|0-33.3-100-33.3|0-66.6-100-33.3");
} // namespace ZoneStrings
