/*
 * Numeric keypad dialog: a caption and a line edit above a grid of digit, symbol, backspace and OK
 * keys. Two signal mappers route digit keys as ints and symbol keys as their caption into the
 * slotNumber overloads, which insert at the edit's cursor. setChampClavier seeds caption, value
 * and input mask and records the starting value. text() returns the edited value, or that starting
 * value once the guard has marked the dialog cancelled. Mode 0 hides the entry as a password.
 */
#include "NumClavier.h"

#include "AppGlobals.h"
#include "DialogBackground.h"
#include "InputDialogGuard.h"
#include "KeyStyles.h"
#include "PlatformType.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalMapper>
#include <QTimer>
#include <QVBoxLayout>

NumClavier::NumClavier(int mode, int width, int height, QDialog *parent)
    : QDialog(parent)
    , m_x(width / 4)
    , m_y(height / 8)
{
    const int w = width;
    const int h = height;
    // m_x and m_y are a quarter of the width and an eighth of the height, e.g. 800x480 gives a
    // dialog at (200, 60) of 400x360.
    setGeometry(m_x, m_y, w - 2 * m_x, h - 2 * m_y);
    // On mobile the minimum is the full given size; elsewhere it is the inner size, and the
    // background picture is scaled to it.
    if (isMobilePlatform())
        setMinimumSize(w, h);
    else
        setMinimumSize(w - 2 * m_x, h - 2 * m_y);

    const QFont captionFont = avenirFont(20, 50);
    const QFont editFont = avenirFont(25, 50);
    const QFont keyFont = avenirFont(30, 75);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("titre"));
    m_caption->setFont(captionFont);
    m_caption->setStyleSheet(QStringLiteral("color: white"));
    m_caption->setFocusPolicy(Qt::NoFocus);

    m_edit = new QLineEdit(this);
    m_edit->setFont(editFont);
    m_edit->setStyleSheet(KeyStyles::edit());
    m_edit->setEchoMode(mode == 0 ? QLineEdit::Password : QLineEdit::Normal);

    auto *topFrame = new QFrame(this);
    topFrame->setFrameShape(QFrame::StyledPanel);
    topFrame->setStyleSheet(KeyStyles::frame());
    auto *topBox = new QVBoxLayout(topFrame);
    topBox->addWidget(m_caption);
    topBox->addWidget(m_edit);

    auto *keyFrame = new QFrame(this);
    keyFrame->setFrameShape(QFrame::StyledPanel);
    keyFrame->setFrameShadow(QFrame::Sunken);
    keyFrame->setStyleSheet(KeyStyles::frame());

    const QString keyStyle = KeyStyles::key(false, KeyStyles::KeypadHover);
    auto makeKey = [&](const QString &caption, const QString &style) {
        return KeyStyles::makeKey(caption, keyFont, style, this);
    };

    m_ok = makeKey(QStringLiteral("OK"), KeyStyles::key(true, KeyStyles::KeypadHover));
    m_ok->setObjectName(QStringLiteral("valider"));
    m_ok->setCheckable(true);
    m_ok->setAutoDefault(true);
    m_ok->setDefault(true);
    // OK and backspace never take focus, so clicking them leaves focus where it was.
    m_ok->setFocusPolicy(Qt::NoFocus);

    m_digitMapper = new QSignalMapper(this);
    m_symbolMapper = new QSignalMapper(this);
    // Each digit key sits at the index equal to its digit, which the rows below rely on.
    for (int digit = 0; digit < 10; ++digit) {
        QPushButton *key = makeKey(QString::number(digit), keyStyle);
        m_digits.append(key);
        connect(key, &QPushButton::clicked, m_digitMapper, qOverload<>(&QSignalMapper::map));
        m_digitMapper->setMapping(key, digit);
    }
    m_backSpace = makeKey(QStringLiteral("<--"), keyStyle);
    m_backSpace->setFocusPolicy(Qt::NoFocus);
    m_plus = makeKey(QStringLiteral("+"), keyStyle);
    m_star = makeKey(QStringLiteral("*"), keyStyle);
    m_hash = makeKey(QStringLiteral("#"), keyStyle);
    m_dot = makeKey(QStringLiteral("."), keyStyle);
    for (QPushButton *key : {m_plus, m_star, m_dot, m_hash}) {
        connect(key, &QPushButton::clicked, m_symbolMapper, qOverload<>(&QSignalMapper::map));
        // Mapped by caption, so the inserted symbol is exactly what the key shows.
        m_symbolMapper->setMapping(key, key->text());
    }
    // qOverload picks the slotNumber overload matching each mapper's signal type.
    connect(m_digitMapper, &QSignalMapper::mappedInt, this, qOverload<int>(&NumClavier::slotNumber));
    connect(m_symbolMapper, &QSignalMapper::mappedString, this, qOverload<QString>(&NumClavier::slotNumber));
    connect(m_backSpace, &QPushButton::clicked, this, &NumClavier::slotBackSpace);
    // Closing on press answers at the first touch, before the release.
    connect(m_ok, &QPushButton::pressed, this, &QDialog::close);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::close);

    // Four rows of four: 1 2 3 OK, 4 5 6 backspace, 7 8 9 0, then the symbols.
    const QList<QList<QPushButton *>> rows = {
        {m_digits[1], m_digits[2], m_digits[3], m_ok},
        {m_digits[4], m_digits[5], m_digits[6], m_backSpace},
        {m_digits[7], m_digits[8], m_digits[9], m_digits[0]},
        {m_plus, m_star, m_dot, m_hash},
    };
    auto *keyBox = new QVBoxLayout(keyFrame);
    for (const auto &row : rows) {
        auto *line = new QHBoxLayout;
        for (QPushButton *key : row)
            line->addWidget(key);
        keyBox->addLayout(line);
    }

    auto *grid = new QGridLayout;
    grid->addWidget(topFrame, 0, 0);
    // The keys span two grid rows under the single row of caption and edit.
    grid->addWidget(keyFrame, 1, 0, 2, 1);

    setStyleSheet(KeyStyles::dialog());
    DialogBackground::fill(this, grid);

    // The dialog's own setFocus below runs after the edit's, so the edit takes focus back only
    // when this single-shot 200 ms timer fires, and only on desktop.
    m_focusTimer = new QTimer(this);
    m_focusTimer->setSingleShot(true);
    m_focusTimer->setInterval(200);
    connect(m_focusTimer, &QTimer::timeout, this, &NumClavier::slotFocus);
    m_focusTimer->start();
    if (!isMobilePlatform())
        m_edit->setFocus();
    setFocus();

    new InputDialogGuard(this, [this] { m_cancelled = true; });
}

NumClavier::~NumClavier() = default;

void NumClavier::setChampClavier(QString caption, QString value, QString inputMask)
{
    m_caption->setText(caption);
    m_edit->setText(value);
    // The mask is applied after the text is set.
    m_edit->setInputMask(inputMask);
    // The cursor starts at the first position, so the first key typed fills it.
    m_edit->setCursorPosition(0);
    // Read back from the edit after the mask, so a cancel returns what the edit held rather than
    // the raw argument.
    m_initialValue = m_edit->text();
}

void NumClavier::setTextClavier(QString caption)
{
    // Only the caption changes; the value and the recorded starting value stay.
    m_caption->setText(caption);
}

QString NumClavier::text()
{
    return m_cancelled ? m_initialValue : m_edit->text();
}

void NumClavier::slotNumber(int digit)
{
    m_edit->insert(QString::number(digit));
}

void NumClavier::slotNumber(QString text)
{
    m_edit->insert(text);
}

void NumClavier::slotBackSpace()
{
    // Removes the character before the cursor, or the selected text.
    m_edit->backspace();
}

void NumClavier::slotFocus()
{
    if (!isMobilePlatform())
        m_edit->setFocus();
}
