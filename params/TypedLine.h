#pragma once

#include <QString>

// A value typed by the user as one line of a parameter file holds it.
class TypedLine
{
public:
    // Double quotes (they end a value in the file) and line ends removed.
    static QString of(QString typed);
};
