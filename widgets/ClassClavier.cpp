/*
 * An on-screen AZERTY keyboard dialog that edits one line of text and closes on OK, ESC, Return,
 * Enter or Escape. The constructor builds a caption, the edit field, OK, ESC and backspace keys,
 * then 26 letter keys and the dot and comma keys. Every letter, dot and comma key inserts its
 * current caption, so the shift and 123 keys only have to rewrite captions to change what is
 * typed. Callers set the caption and starting text with setTextClavier before showing, which also
 * records the text that ESC and a window close put back, and read text() and isBoutonOkCheck()
 * afterwards.
 */
#include "ClassClavier.h"

#include "AppGlobals.h"
#include "DialogBackground.h"
#include "InputDialogGuard.h"
#include "KeyStyles.h"
#include "PlatformType.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalMapper>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Positions of the dot and comma keys in m_keys, right after letters 0 to 25; they hold only
// because those two keys are appended in that order.
const int kDot = 26;
const int kComma = 27;

// Symbol page captions of the letter keys a to z, in alphabetical order
// (a gives 1, b an apostrophe, c a question mark...).
const QString kSymbols = QStringLiteral("1'?:3;()8{}%@\"90-4/57!_#62");

// Takes one character of kSymbols by letter index, so index 0 ('a') gives "1" and index 1 ('b')
// gives an apostrophe.
QString symbolFor(int index)
{
    return kSymbols.mid(index, 1);
}

} // namespace

// A mode of 0 masks the field as a password; any other mode shows it plainly. The window keeps an
// eighth of each side as margin, so 800 x 480 gives a 600 x 360 window placed at (100, 60).
ClassClavier::ClassClavier(int width, int height, QDialog *parent, int mode)
    : QDialog(parent)
{
    const int w = width;
    const int h = height;

    const QFont captionFont = avenirFont(10, 50);
    const QFont editFont = avenirFont(20, 50);
    const QFont keyFont = avenirFont(30, 75);

    m_marginX = w / 8;
    m_marginY = h / 8;
    setGeometry(m_marginX, m_marginY, w - 2 * m_marginX, h - 2 * m_marginY);
    setStyleSheet(KeyStyles::dialog());

    const QString blue = KeyStyles::key(false, KeyStyles::KeyboardHover);
    const QString white = KeyStyles::key(true, KeyStyles::KeyboardHover);
    auto makeKey = [&](const QString &caption, const QString &style) {
        return KeyStyles::makeKey(caption, keyFont, style, this);
    };

    m_caption = new QLabel(tr("Nom :"), this);
    m_caption->setObjectName(QStringLiteral("titre"));
    m_caption->setFont(captionFont);
    m_caption->setFocusPolicy(Qt::NoFocus);
    m_edit = new QLineEdit(QStringLiteral("edit ici"), this);
    m_edit->setFont(editFont);
    m_edit->setStyleSheet(KeyStyles::edit());
    if (mode == 0)
        m_edit->setEchoMode(QLineEdit::Password);

    // OK is checkable, so one click leaves it checked, and isBoutonOkCheck reports that state
    // after the dialog closes.
    m_ok = makeKey(QStringLiteral("OK"), white);
    m_ok->setObjectName(QStringLiteral("valider"));
    m_ok->setCheckable(true);
    m_esc = makeKey(QStringLiteral("ESC"), white);
    m_esc->setObjectName(QStringLiteral("annuler"));
    m_backSpace = makeKey(QStringLiteral("<--"), blue);

    auto *topFrame = new QFrame(this);
    topFrame->setFrameShape(QFrame::StyledPanel);
    topFrame->setStyleSheet(KeyStyles::frame());
    auto *topBox = new QVBoxLayout(topFrame);
    auto *grid1 = new QGridLayout;
    grid1->addWidget(m_caption, 0, 0, 1, 4);
    grid1->addWidget(m_ok, 0, 4);
    grid1->addWidget(m_esc, 0, 5);
    auto *grid2 = new QGridLayout;
    grid2->addWidget(m_edit, 0, 0, 1, 4);
    grid2->addWidget(m_backSpace, 0, 4);
    topBox->addLayout(grid1);
    topBox->addLayout(grid2);

    auto *keyFrame = new QFrame(this);
    keyFrame->setFrameShape(QFrame::StyledPanel);
    keyFrame->setFrameShadow(QFrame::Sunken);
    keyFrame->setStyleSheet(KeyStyles::frame());

    // Each letter key maps to its index, and slotLetter(int) inserts that key's caption at the
    // time of the click, so the same index types 'a', 'A' or '1' depending on the page.
    m_mapper = new QSignalMapper(this);
    for (int i = 0; i < 26; ++i) {
        QPushButton *key = makeKey(QString(QChar('a' + i)), blue);
        m_keys.append(key);
        connect(key, &QPushButton::clicked, m_mapper, qOverload<>(&QSignalMapper::map));
        m_mapper->setMapping(key, i);
    }
    connect(m_mapper, &QSignalMapper::mappedInt, this, qOverload<int>(&ClassClavier::slotLetter));

    m_space = makeKey(tr("espace"), white);
    m_digits = makeKey(QStringLiteral("123"), white);
    m_shift = makeKey(QStringLiteral("ABC"), white);
    // These two appends must follow the letter loop so the keys land at kDot and kComma.
    m_keys.append(makeKey(QStringLiteral("."), blue));
    m_keys.append(makeKey(QStringLiteral(","), blue));
    // Stable names for tests and style sheets; captions change with the page.
    for (int i = 0; i < m_keys.size(); ++i)
        m_keys.at(i)->setObjectName(QStringLiteral("touche%1").arg(i));
    m_space->setObjectName(QStringLiteral("espace"));
    m_digits->setObjectName(QStringLiteral("chiffres"));
    m_shift->setObjectName(QStringLiteral("majuscules"));
    m_backSpace->setObjectName(QStringLiteral("effacer"));

    // Turns each character into a key index: 'a' to 'z' give 0 to 25 ('z' is 25), and '.' and ','
    // give kDot and kComma.
    auto keyRow = [this](const char *letters) {
        auto *row = new QHBoxLayout;
        for (const char *c = letters; *c; ++c)
            row->addWidget(m_keys.at(*c == '.' ? kDot : (*c == ',' ? kComma : *c - 'a')));
        return row;
    };
    auto *row3 = new QHBoxLayout;
    // Blank space at both ends centres the short row.
    row3->addWidget(new QLabel(this));
    for (const char *c = "wxcvbn.,"; *c; ++c)
        row3->addWidget(m_keys.at(*c == '.' ? kDot : (*c == ',' ? kComma : *c - 'a')));
    row3->addWidget(new QLabel(this));
    auto *bottom = new QGridLayout;
    bottom->addWidget(m_shift, 0, 0);
    bottom->addWidget(m_space, 0, 1, 1, 5);
    bottom->addWidget(m_digits, 0, 6);

    auto *keyBox = new QVBoxLayout(keyFrame);
    keyBox->addLayout(keyRow("azertyuiop"));
    keyBox->addLayout(keyRow("qsdfghjklm"));
    keyBox->addLayout(row3);
    keyBox->addLayout(bottom);

    auto *mainGrid = new QGridLayout;
    mainGrid->addWidget(topFrame, 0, 0);
    mainGrid->addWidget(keyFrame, 1, 0, 2, 1);

    connect(m_ok, &QPushButton::clicked, this, &ClassClavier::slotValider);
    connect(m_esc, &QPushButton::clicked, this, &ClassClavier::slotAnnuler);
    connect(m_backSpace, &QPushButton::clicked, this, &ClassClavier::slotBackSpace);
    connect(m_space, &QPushButton::clicked, this, &ClassClavier::slotSpace);
    connect(m_digits, &QPushButton::clicked, this, &ClassClavier::slotNumber);
    connect(m_shift, &QPushButton::clicked, this, &ClassClavier::slotMajus);
    // The dot and comma keys skip the mapper; the parameterless slotLetter inserts the caption of
    // whichever key sent the signal.
    connect(m_keys.at(kDot), &QPushButton::clicked, this, qOverload<>(&ClassClavier::slotLetter));
    connect(m_keys.at(kComma), &QPushButton::clicked, this, qOverload<>(&ClassClavier::slotLetter));

    // Keys that only edit must leave the focus in the field.
    for (QPushButton *key : {m_ok, m_backSpace, m_space, m_shift, m_digits, m_keys.at(kDot), m_keys.at(kComma)})
        key->setFocusPolicy(Qt::NoFocus);

    // A single 200 ms timer, started once, gives the field the focus again once the dialog is up,
    // and only on desktop platforms.
    m_focusTimer = new QTimer(this);
    m_focusTimer->setInterval(200);
    m_focusTimer->setSingleShot(true);
    connect(m_focusTimer, &QTimer::timeout, this, &ClassClavier::slotFocus);
    m_focusTimer->start();
    if (!isMobilePlatform())
        m_edit->setFocus();

    // On mobile the dialog's minimum is the whole area; elsewhere it is the area less the margins.
    if (isMobilePlatform())
        setMinimumSize(w, h);
    else
        setMinimumSize(w - 2 * m_marginX, h - 2 * m_marginY);

    DialogBackground::fill(this, mainGrid);
    setFocus();

    // The window manager's close is a cancel, as the ESC key.
    new InputDialogGuard(this, [this] {
        m_confirmed = false;
        m_edit->setText(m_initialText);
    });
}

ClassClavier::~ClassClavier() = default;

// The given text becomes m_initialText, the value that the ESC key and a window-manager close
// restore.
void ClassClavier::setTextClavier(QString title, QString text)
{
    m_caption->setText(title);
    m_edit->setText(text);
    m_initialText = text;
}

// The limit is applied after the text is set, so QLineEdit cuts a longer starting text down to
// maxLength.
void ClassClavier::setTextClavier(QString title, QString text, int maxLength)
{
    setTextClavier(title, text);
    m_edit->setMaxLength(maxLength);
}

QString ClassClavier::text()
{
    return m_edit->text();
}

bool ClassClavier::isBoutonOkCheck()
{
    return m_ok->isChecked();
}

void ClassClavier::slotLetter(int index)
{
    // Indices outside m_keys are ignored instead of indexing past the list.
    if (index >= 0 && index < m_keys.size())
        m_edit->insert(m_keys.at(index)->text());
}

void ClassClavier::slotLetter()
{
    if (auto *key = qobject_cast<QPushButton *>(sender()))
        m_edit->insert(key->text());
}

void ClassClavier::slotSpace()
{
    m_edit->insert(QStringLiteral(" "));
}

void ClassClavier::slotBackSpace()
{
    m_edit->backspace();
}

void ClassClavier::setLetterCase(bool upper)
{
    // Only the 26 letter keys are changed; the dot and comma keys keep whatever caption they show.
    for (int i = 0; i < 26; ++i)
        m_keys.at(i)->setText(QString(QChar((upper ? 'A' : 'a') + i)));
}

void ClassClavier::slotMajus()
{
    // The shift key names the case it switches to.
    if (m_shift->text() == QLatin1String("abc")) {
        setLetterCase(false);
        m_shift->setText(QStringLiteral("ABC"));
    } else {
        setLetterCase(true);
        m_shift->setText(QStringLiteral("abc"));
    }
}

void ClassClavier::slotNumber()
{
    // On the way to the symbol page, the 123 key takes the shift key's caption, so it names the
    // case it goes back to.
    if (m_digits->text() == QLatin1String("123")) {
        for (int i = 0; i < 26; ++i)
            m_keys.at(i)->setText(symbolFor(i));
        m_keys.at(kDot)->setText(QStringLiteral("\\"));
        m_keys.at(kComma)->setText(QStringLiteral("*"));
        m_digits->setText(m_shift->text());
    } else {
        m_digits->setText(QStringLiteral("123"));
        // A shift key showing "abc" means uppercase was active, so that case is restored with the
        // letters.
        setLetterCase(m_shift->text() == QLatin1String("abc"));
        m_keys.at(kDot)->setText(QStringLiteral("."));
        m_keys.at(kComma)->setText(QStringLiteral(","));
    }
}

void ClassClavier::slotFocus()
{
    if (!isMobilePlatform())
        m_edit->setFocus();
}

// The field's edits are kept, unlike slotAnnuler, which puts back m_initialText.
void ClassClavier::slotValider()
{
    m_confirmed = true;
    close();
}

void ClassClavier::slotAnnuler()
{
    m_confirmed = false;
    m_edit->setText(m_initialText);
    close();
}

void ClassClavier::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        m_confirmed = false;
        // A physical Escape keeps the edits; only the ESC key restores.
        close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_confirmed = true;
        close();
        break;
    default:
        break;
    }
    // Every key event is accepted here and QDialog's own handler is never called, so only this
    // switch decides what Escape, Return and Enter do.
    event->accept();
}
