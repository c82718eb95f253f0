/*
 * Strips double quotes and line ends from a typed value and returns the result.
 */
#include "TypedLine.h"

QString TypedLine::of(QString typed)
{
    typed.remove(QLatin1Char('"'));
    typed.remove(QLatin1Char('\r'));
    typed.remove(QLatin1Char('\n'));
    return typed;
}
