#pragma once

class QDialog;
class QLabel;
class QLayout;

// The keypads' and the calendar's background: the message picture
// stretched to the dialog's minimum size, holding the dialog's layout, edge
// to edge. Call once the minimum size is set.
class DialogBackground
{
public:
    static QLabel *fill(QDialog *dialog, QLayout *content);
};
