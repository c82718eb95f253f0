/*
 * Builds a formatting tool bar bound to one QTextEdit, laid out from an Options value. It holds
 * format actions, font and size lists, colour actions and, in the page variant, save, delete and
 * quit actions whose handling is left to the owner. User actions build a character, block or list
 * format and apply it to the selection or to the word under the cursor. The editor's format and
 * cursor notifications, passed on by the owner, set the checked actions and list items back to
 * match the text. Each path emits touched, and only the user's format operations also emit edited.
 */
#include "TextFormatBar.h"

#include "AppGlobals.h"
#include "ComboPopupWidth.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QPixmap>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

namespace {

// Light rounded panel style shared by the font and size lists.
const char *const kListStyle =
    "background-color:rgba(200,200,200,80%);color:black;border-radius: 2px;border-style: outset;"
    "border-width: 1px;border-color: rgba(50,50,50,80%);margin-right: 2px;margin-top: 2px;"
    "margin-bottom: 2px;";

} // namespace

TextFormatBar::Options TextFormatBar::Options::page(int pageWidth)
{
    // The page variant has 20 sizes (5, then 20 to 200 in steps of 10) and a font list one sixth
    // of the page wide, e.g. 170 pixels at 1024.
    Options o;
    o.title = QStringLiteral("Format Actions");
    // Dark enough for the white icons to stand out (3:1 at least).
    o.styleSheet = QStringLiteral("color:rgba(0,0,0,100%);background-color:rgba(140,140,140,100%);");
    o.colourText = QStringLiteral("&Couleur");
    o.sizes << QStringLiteral("5");
    for (int size = 20; size <= 200; size += 10)
        o.sizes << QString::number(size);
    o.listStyleSheet = QLatin1String(kListStyle);
    // The list font scales with FontRatio but never drops below 1 point.
    o.listFont = QFont(QStringLiteral("Avenir"), qMax(1, int(FontRatio * 13)), QFont::Normal);
    o.fontListWidth = qMax(1, pageWidth / 6);
    return o;
}

TextFormatBar::Options TextFormatBar::Options::sibling()
{
    // The sibling variant has icon-only buttons, 13 sizes from 20 to 140 and a fixed 130-pixel
    // font list. It has no background colour or page commands, so those actions stay null.
    Options o;
    o.title = QStringLiteral("Text Actions");
    o.styleSheet = QStringLiteral("color:rgba(0,0,0,100%);");
    o.buttonStyle = Qt::ToolButtonIconOnly;
    o.colourText = QStringLiteral("&Couleur...");
    o.backgroundColour = false;
    o.pageCommands = false;
    for (int size = 20; size <= 140; size += 10)
        o.sizes << QString::number(size);
    o.listFont = QFont(QStringLiteral("Avenir"), qMax(1, int(FontRatio * 13)), 75);
    o.fontListWidth = 130;
    return o;
}

TextFormatBar::TextFormatBar(QTextEdit *editor, QWidget *page)
    : TextFormatBar(editor, page, Options::page(page->width()))
{
}

TextFormatBar::TextFormatBar(QTextEdit *editor, QWidget *page, const Options &options)
    : QToolBar(page)
    , m_editor(editor)
    , m_page(page)
{
    setWindowTitle(options.title);
    setStyleSheet(options.styleSheet);
    setToolButtonStyle(options.buttonStyle);
    // Icons start at 30 until applyPageMetrics sets the page's size.
    setIconSize(QSize(m_iconSize, m_iconSize));

    m_bold = addFormatAction(QStringLiteral("format-text-bold"), QStringLiteral("textbold.png"), tr("&Gras"),
                             Qt::CTRL + Qt::Key_B);
    QFont bold;
    bold.setWeight(75);
    // Each style action's label is shown in the style it applies.
    m_bold->setFont(bold);
    connect(m_bold, &QAction::triggered, this, &TextFormatBar::textBold);

    m_italic = addFormatAction(QStringLiteral("format-text-italic"), QStringLiteral("textitalic.png"),
                               tr("&Italic"), Qt::CTRL + Qt::Key_I);
    QFont italic;
    italic.setItalic(true);
    m_italic->setFont(italic);
    connect(m_italic, &QAction::triggered, this, &TextFormatBar::textItalic);

    m_underline = addFormatAction(QStringLiteral("format-text-underline"), QStringLiteral("textunder.png"),
                                  tr("&Souligner"), Qt::CTRL + Qt::Key_U);
    QFont underline;
    underline.setUnderline(true);
    m_underline->setFont(underline);
    connect(m_underline, &QAction::triggered, this, &TextFormatBar::textUnderline);

    // A QActionGroup is exclusive by default, so checking one alignment unchecks the others; one
    // triggered signal handles all four.
    m_alignGroup = new QActionGroup(this);
    connect(m_alignGroup, &QActionGroup::triggered, this, &TextFormatBar::textAlign);
    auto alignAction = [this](const QString &theme, const QString &resource, const QString &text, int key) {
        QAction *a = addFormatAction(theme, resource, text, Qt::CTRL + key);
        m_alignGroup->addAction(a);
        return a;
    };
    // In right-to-left layouts the right action is added first so the buttons follow the layout's
    // own order; justify comes last either way.
    if (QApplication::isLeftToRight()) {
        m_left = alignAction(QStringLiteral("format-justify-left"), QStringLiteral("textleft.png"), tr("&Gauche"),
                             Qt::Key_L);
        m_center = alignAction(QStringLiteral("format-justify-center"), QStringLiteral("textcenter.png"),
                               tr("Centrer"), Qt::Key_E);
        m_right = alignAction(QStringLiteral("format-justify-right"), QStringLiteral("textright.png"),
                              tr("&Droite"), Qt::Key_R);
    } else {
        m_right = alignAction(QStringLiteral("format-justify-right"), QStringLiteral("textright.png"), tr("&Right"),
                              Qt::Key_R);
        m_center = alignAction(QStringLiteral("format-justify-center"), QStringLiteral("textcenter.png"),
                               tr("C&enter"), Qt::Key_E);
        m_left = alignAction(QStringLiteral("format-justify-left"), QStringLiteral("textleft.png"), tr("&Left"),
                             Qt::Key_L);
    }
    m_justify = alignAction(QStringLiteral("format-justify-fill"), QStringLiteral("textjustify.png"),
                            tr("&Justifier"), Qt::Key_J);

    // Colour actions show a swatch of the chosen colour, white at first, drawn at the icon size
    // current at that moment.
    m_color = addAction(swatch(Qt::white), options.colourText, this, &TextFormatBar::textColor);
    m_color->setPriority(QAction::LowPriority);
    if (options.backgroundColour) {
        m_background = addAction(swatch(Qt::white), tr("&Couleur Fond"), this, &TextFormatBar::textBackgroundColor);
        m_background->setPriority(QAction::LowPriority);
    }

    m_fontList = new QFontComboBox(this);
    // Not editable, so only a listed family can be activated.
    m_fontList->setEditable(false);
    m_fontList->setStyleSheet(options.listStyleSheet);
    m_fontList->setFont(options.listFont);
    m_fontList->setMaximumWidth(options.fontListWidth);
    addWidget(m_fontList);
    connect(m_fontList, &QComboBox::textActivated, this, &TextFormatBar::textFamily);

    m_sizeList = new QComboBox(this);
    m_sizeList->setObjectName(QStringLiteral("comboSize"));
    // Editable, so a typed value also reaches textSize and is checked there.
    m_sizeList->setEditable(true);
    m_sizeList->setStyleSheet(options.listStyleSheet);
    m_sizeList->setFont(options.listFont);
    m_sizeList->addItems(options.sizes);
    m_sizeList->setCurrentIndex(0);
    ComboPopupWidth::keepWhole(m_sizeList);
    addWidget(m_sizeList);
    // textActivated fires only on the user's choice, not on setCurrentIndex from fontChanged, so
    // refreshes apply no format.
    connect(m_sizeList, &QComboBox::textActivated, this, &TextFormatBar::textSize);

    if (options.pageCommands) {
        // These are created only when pageCommands is set; the owner connects them, and
        // applyPageMetrics and callers have to allow them to be null.
        m_save = addAction(QIcon(QStringLiteral(":/images/Editer/Sauvegarder.png")), tr("&Sauvegarder"));
        m_delete = addAction(QIcon(QStringLiteral(":/images/Editer/Supprimer.png")), tr("&Supprimer"));
        m_quit = addAction(QIcon(QStringLiteral(":/images/Editer/Fermer.png")), tr("&Quitter"));
        for (QAction *a : {m_save, m_delete, m_quit})
            a->setPriority(QAction::LowPriority);
    }
    raise();
}

QAction *TextFormatBar::addFormatAction(const QString &theme, const QString &resource, const QString &text,
                                        const QKeySequence &shortcut)
{
    // The platform theme's icon is used when it has one, otherwise the bundled resource under
    // :/images/Editer/.
    const QIcon icon = QIcon::fromTheme(theme, QIcon(QStringLiteral(":/images/Editer/") + resource));
    QAction *a = addAction(icon, text);
    a->setShortcut(shortcut);
    a->setPriority(QAction::LowPriority);
    // Checkable, so the checked state can mirror the format under the cursor.
    a->setCheckable(true);
    return a;
}

void TextFormatBar::applyPageMetrics(int iconSize, int fontListWidth, const QFont &fontA, const QFont &fontB)
{
    // Sizes below 1 are raised to 1.
    m_iconSize = qMax(1, iconSize);
    m_fontList->setMaximumWidth(qMax(1, fontListWidth));
    m_fontList->setFont(fontB);
    m_sizeList->setFont(fontA);
    // Null entries, from a bar built without a background action or page commands, are skipped.
    for (QAction *a : {m_color, m_background, m_save, m_delete, m_quit}) {
        if (a)
            a->setFont(fontA);
    }
    // Existing colour swatches keep their old size until colorChanged or colorBackgroundChanged
    // redraws them.
    setIconSize(QSize(m_iconSize, m_iconSize));
}

QIcon TextFormatBar::swatch(const QColor &color) const
{
    QPixmap square(m_iconSize, m_iconSize);
    square.fill(color);
    return QIcon(square);
}

void TextFormatBar::mergeFormatOnWordOrSelection(const QTextCharFormat &format)
{
    // textCursor returns a copy, so selecting the word sets the formatted range without changing
    // the editor's visible selection.
    QTextCursor cursor = m_editor->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    // Merging into the current char format as well makes the next text typed at the cursor carry
    // the format.
    m_editor->mergeCurrentCharFormat(format);
}

void TextFormatBar::textBold()
{
    emit touched();
    emit edited();
    QTextCharFormat fmt;
    // triggered comes after the action toggles, so isChecked is already the new state: weight 75
    // when turned on, 50 when turned off.
    fmt.setFontWeight(m_bold->isChecked() ? 75 : 50);
    mergeFormatOnWordOrSelection(fmt);
}

void TextFormatBar::textItalic()
{
    emit touched();
    emit edited();
    QTextCharFormat fmt;
    fmt.setFontItalic(m_italic->isChecked());
    mergeFormatOnWordOrSelection(fmt);
}

void TextFormatBar::textUnderline()
{
    emit touched();
    emit edited();
    QTextCharFormat fmt;
    fmt.setFontUnderline(m_underline->isChecked());
    mergeFormatOnWordOrSelection(fmt);
}

void TextFormatBar::textFamily(const QString &f)
{
    emit touched();
    emit edited();
    QTextCharFormat fmt;
    fmt.setFontFamily(f);
    mergeFormatOnWordOrSelection(fmt);
    // Setting the editor's font as well changes the default for text that has no family of its
    // own.
    m_editor->setFont(QFont(f));
}

void TextFormatBar::textSize(const QString &p)
{
    emit touched();
    emit edited();
    bool ok = false;
    const qreal pointSize = p.toFloat(&ok);
    // Blank, non-numeric or non-positive input, e.g. "abc" or "0", merges nothing.
    if (!ok || pointSize <= 0)
        return;
    QTextCharFormat fmt;
    fmt.setFontPointSize(pointSize);
    mergeFormatOnWordOrSelection(fmt);
}

void TextFormatBar::textColor()
{
    // Cancelling the dialog gives an invalid colour, which leaves both the text and the swatch
    // unchanged.
    const QColor col = chooseColor(m_editor->textColor(), &QTextFormat::setForeground);
    if (col.isValid())
        colorChanged(col);
}

void TextFormatBar::textBackgroundColor()
{
    const QColor col = chooseColor(m_editor->textBackgroundColor(), &QTextFormat::setBackground);
    if (col.isValid())
        colorBackgroundChanged(col);
}

QColor TextFormatBar::chooseColor(const QColor &current, void (QTextFormat::*set)(const QBrush &))
{
    emit touched();
    emit edited();
    // The dialog is modal, parented to the page and starts from the current colour.
    const QColor col = QColorDialog::getColor(current, m_page);
    if (col.isValid()) {
        QTextCharFormat fmt;
        (fmt.*set)(col);
        mergeFormatOnWordOrSelection(fmt);
    }
    return col;
}

void TextFormatBar::textAlign(QAction *a)
{
    emit touched();
    emit edited();
    // AlignAbsolute keeps left and right meaning the physical edges, even in right-to-left
    // layouts.
    if (a == m_left)
        m_editor->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    else if (a == m_center)
        m_editor->setAlignment(Qt::AlignHCenter);
    else if (a == m_right)
        m_editor->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    else if (a == m_justify)
        m_editor->setAlignment(Qt::AlignJustify);
}

void TextFormatBar::textStyle(int styleIndex)
{
    emit touched();
    emit edited();
    QTextCursor cursor = m_editor->textCursor();
    // Style 0 takes the paragraph out of its list; an object index of -1 ties the block to no
    // list.
    if (styleIndex == 0) {
        QTextBlockFormat plain;
        plain.setObjectIndex(-1);
        cursor.mergeBlockFormat(plain);
        return;
    }
    static const QTextListFormat::Style styles[] = {
        QTextListFormat::ListDisc,       QTextListFormat::ListCircle,     QTextListFormat::ListSquare,
        QTextListFormat::ListDecimal,    QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperAlpha,
        QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman,
    };
    // Indices 1 to 8 pick the table entries in order, e.g. 4 gives ListDecimal; any other index
    // falls back to ListDisc.
    const QTextListFormat::Style style =
        styleIndex >= 1 && styleIndex <= 8 ? styles[styleIndex - 1] : QTextListFormat::ListDisc;
    // One edit block makes the whole list change a single undo step.
    cursor.beginEditBlock();
    QTextBlockFormat blockFmt = cursor.blockFormat();
    QTextListFormat listFmt;
    // A paragraph already in a list keeps that list's format, indent included, and only its style
    // changes. Otherwise the block's indent moves into the new list one level deeper, e.g. block
    // indent 1 becomes list indent 2 and block indent 0.
    if (cursor.currentList()) {
        listFmt = cursor.currentList()->format();
    } else {
        listFmt.setIndent(blockFmt.indent() + 1);
        blockFmt.setIndent(0);
        cursor.setBlockFormat(blockFmt);
    }
    listFmt.setStyle(style);
    cursor.createList(listFmt);
    cursor.endEditBlock();
}

void TextFormatBar::currentCharFormatChanged(const QTextCharFormat &format)
{
    emit touched();
    fontChanged(format.font());
}

void TextFormatBar::cursorPositionChanged()
{
    emit touched();
    alignmentChanged(m_editor->alignment());
}

void TextFormatBar::fontChanged(const QFont &f)
{
    emit touched();
    // QFontInfo gives the family actually resolved. A family or size missing from the list makes
    // findText return -1, which leaves that list with no current item; e.g. 12.5 points truncates
    // to "12", which neither size set holds.
    m_fontList->setCurrentIndex(m_fontList->findText(QFontInfo(f).family(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_sizeList->setCurrentIndex(m_sizeList->findText(QString::number(int(f.pointSizeF())), Qt::MatchExactly));
    m_bold->setChecked(f.bold());
    m_italic->setChecked(f.italic());
    m_underline->setChecked(f.underline());
}

void TextFormatBar::alignmentChanged(Qt::Alignment a)
{
    emit touched();
    // The bits are tested in this order and the first match wins; an alignment with none of them
    // leaves the checked action as it was.
    if (a & Qt::AlignLeft)
        m_left->setChecked(true);
    else if (a & Qt::AlignHCenter)
        m_center->setChecked(true);
    else if (a & Qt::AlignRight)
        m_right->setChecked(true);
    else if (a & Qt::AlignJustify)
        m_justify->setChecked(true);
}

void TextFormatBar::colorChanged(const QColor &c)
{
    emit touched();
    m_color->setIcon(swatch(c));
}

void TextFormatBar::colorBackgroundChanged(const QColor &c)
{
    emit touched();
    // Bars built without the background action ignore the call.
    if (m_background)
        m_background->setIcon(swatch(c));
}
