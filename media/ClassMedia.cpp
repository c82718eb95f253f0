/*
 * A page that lists the console's pictures and videos, keeps the text posters in a hidden list,
 * shows the share of the quota in use and lets the user add, remove and set permissions on media.
 * An import runs in three stages: an ImportJob copies the chosen files, indexImported registers
 * the copies in the MediaLibrary batch in timed slices, and importIndexed writes that batch on the
 * work folder's worker thread, with importCommitted keeping or undoing the result. Every change is
 * collected in the NewMedia and RemoveMedia lists and the Modif flag, which handOn emits through
 * signalMediaToSend and then clears. The quota counts the local index plus the bytes that
 * ServerMediaUsage reports beyond it, and an import waits for that count first. Text posters
 * arrive from the editor in a queue that the send timer works through, one step per tick.
 */
#include "ClassMedia.h"

#include "AppGlobals.h"
#include "ClassBox.h"
#include "ClassParam.h"
#include "ImportJob.h"
#include "JournalDeployment.h"
#include "ListThumbnails.h"
#include "MediaFileOwner.h"
#include "MediaIndexTurn.h"
#include "PendingBatchWrite.h"
#include "QRoundProgressBar.h"
#include "ScaledPicture.h"
#include "ServerMediaUsage.h"
#include "StandardFileDialog.h"
#include "ThumbnailLoader.h"
#include "classVersion.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexing done between two turns of the event loop at the end of an import.
constexpr int kIndexSliceMs = 20;

const char *const kBackStyle =
    "QPushButton {border-radius: 2px;border-style: outset;border-width: 1px;border-color: white;"
    "background-color:rgba(32,41,49,80%);}QPushButton:pressed {background-color:rgba(255,0,0,80%);}"
    "QPushButton:focus{ background-color: rgba(255,0,0,30%)}";
const char *const kLabelStyle = "border:white;background-color:transparent;color:white";
const char *const kTitleStyle = "color:rgba(255,255,255,100%);background-color:rgba(0,0,0,0%);";

// The page's round bars: a share in per cent, a blue arc on black.
QRoundProgressBar *roundBar(const QString &name, const QFont &font)
{
    auto *bar = new QRoundProgressBar;
    bar->setObjectName(name);
    bar->setBarStyle(QRoundProgressBar::StyleLine);
    bar->setFixedSize(80, 80);
    bar->setStyleSheet(QStringLiteral("border:white;background-color:rgb(0,0,0);color:white"));
    bar->setFont(font);
    QPalette palette = bar->palette();
    palette.setBrush(QPalette::All, QPalette::Highlight, QColor(0, 128, 255, 255));
    bar->setPalette(palette);
    bar->setFormat(QStringLiteral("%p%"));
    bar->setOutlinePenWidth(10);
    bar->setDataPenWidth(10);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QFont avenir(int size, int weight)
{
    QFont font(QStringLiteral("Avenir"));
    // Sizes come from FontRatio or from integer divisions of the page height and can round to 0; a
    // height of 60 gives 60/80 = 0, so the point size becomes 1.
    font.setPointSize(qMax(1, size));
    font.setWeight(weight);
    return font;
}

QStringList loginList(ClassParam &login, const char *key)
{
    const QString value = login.getInfoBalise(QLatin1String(key));
    // The stored word "NULL" stands for an empty list; any other value is split on '|', so "A|B"
    // gives ["A", "B"].
    return value == QLatin1String("NULL") ? QStringList() : value.split(QLatin1Char('|'));
}

QString productType()
{
    return QSysInfo::productType();
}

QString firstLocation(QStandardPaths::StandardLocation where, bool last = false)
{
    const QStringList found = QStandardPaths::standardLocations(where);
    // On iOS pictures start in the last Pictures location found; everywhere else the first one is
    // used.
    const QString folder = found.isEmpty() ? QString() : last ? found.last() : found.first();
    // A folder that is not there would open its parent with its name typed
    // in as the file to open.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

QStringList chooseWithDialog(int type, QWidget *parent, const QString &startFolder)
{
    const QString caption = ClassMedia::tr("Ouvrir un fichier...");
    // Pictures on iOS use a plain QFileDialog, with no caption and no filter, and take whatever it
    // has selected once it closes.
    if (type == MediaLibrary::Picture && productType() == QLatin1String("ios")) {
        QFileDialog dialog;
        dialog.setDirectory(startFolder);
        dialog.exec();
        return dialog.selectedFiles();
    }
    const QString filter = type == MediaLibrary::Video
        ? ClassMedia::tr("Fichiers Vidéos(*.mp4 *.move *.avi *.MOV);;Tous (*)")
        : ClassMedia::tr("Fichiers Images(*.png *.jpg);;Tous (*)");
    return StandardFileDialog::openFileNames(parent, caption, startFolder, filter);
}

// The editor names a text poster's picture with or without its folder.
QString textPosterPath(const QString &name)
{
    const QString folder = MediaLibrary::folder(MediaLibrary::TextPoster);
    // A name that already starts with the text poster folder is kept as it is; any other name has
    // the folder put in front of it.
    return name.startsWith(folder) ? name : folder + name;
}

} // namespace

ClassMedia::ClassMedia(QWidget *parent)
    : QWidget(parent)
    , m_work(ApplicationPath)
    , m_library(ApplicationPath)
    , m_thumbnails(ThumbnailLoader::shared())
    , m_chooser(chooseWithDialog)
{
    // The refresh timer steps SlotUpdateTimeMedia every millisecond and the send timer steps
    // SlotEnvoiFile every 50 ms, each running only while its job lasts.
    setMinimumSize(1024, 720);
    refreshTimer = new QTimer(this);
    refreshTimer->setInterval(1);
    sendTimer = new QTimer(this);
    sendTimer->setInterval(50);
    connect(refreshTimer, &QTimer::timeout, this, &ClassMedia::SlotUpdateTimeMedia);
    connect(sendTimer, &QTimer::timeout, this, &ClassMedia::SlotEnvoiFile);

    buildPage();
    buildOverlay();
    // Builds, for one type, the mapping from a list row to its file on disk (work folder, type
    // folder, row text) that each ListThumbnails uses to find the picture it loads.
    const auto fileIn = [this](int type) {
        return [this, type](const QListWidgetItem *item) { return m_work + MediaLibrary::folder(type) + item->text(); };
    };
    m_pictureThumbnails = new ListThumbnails(listImage, m_thumbnails.get(), fileIn(MediaLibrary::Picture), this);
    m_textThumbnails = new ListThumbnails(listText, m_thumbnails.get(), fileIn(MediaLibrary::TextPoster), this);
    // Queued: the worker's owner has taken its answer by then.
    connect(MediaIndexTurn::of(m_library.workFolder()), &MediaIndexTurn::released, this, &ClassMedia::indexTurnFree,
            Qt::QueuedConnection);
    // Lays the page out once for the stored page size; later sizes come from outside through
    // slotResize.
    slotResize(pageWidth, pageHeight, 0);
}

// The indexing of one finished import, carried over as many turns of the event loop as it takes;
// next is the first copied file not yet registered, and imported and sources are parallel lists of
// the copies that were indexed and the files they were chosen from.
struct ClassMedia::ImportIndexing
{
    int type = 0;
    QList<ImportJob::Copied> copied;
    int next = 0;
    // After a cancel, the rest at once.
    bool all = false;
    QStringList imported;
    QStringList sources;
};

ClassMedia::~ClassMedia()
{
    // An import's index and journal are written whole before the page
    // goes, and so are the changes that waited for them and the text
    // posters the send timer had not reached: now, or once a deployment's
    // worker has left the index.
    if (m_commit)
        m_commit->waitForFinished();
    // Only set between importIndexed and importCommitted, so a page that goes during that write
    // still ends its batch.
    if (m_batchWrite)
        m_library.endBatch(*m_batchWrite);
    indexQueuedTexts();
    PendingBatchWrite::finish(m_library);
}

// Indexes the text posters that are still queued for the send timer, so that none is lost with the
// page.
void ClassMedia::indexQueuedTexts()
{
    if (m_textQueue.isEmpty())
        return;
    // In the batch PendingBatchWrite writes: no box and no signal from a
    // page that goes, a failure goes to the log. The pictures they replace
    // stay: the poster list may still name them.
    m_library.beginBatch();
    for (const QPair<QString, QString> &queued : qAsConst(m_textQueue))
        m_library.renew(MediaLibrary::TextPoster, textPosterPath(queued.second), userName, userType);
    m_textQueue.clear();
}

QToolButton *ClassMedia::toolButton(const QString &text, const QString &icon)
{
    // Each tool button starts disabled; rebuildList enables the add buttons and, when rows exist,
    // the delete buttons.
    auto *button = new QToolButton;
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(70, 70));
    button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(false);
    return button;
}

void ClassMedia::buildPage()
{
    // Weights 75 and 50 are Qt's bold and normal weights; every size is scaled by FontRatio.
    const QFont listFont = avenir(int(FontRatio * 10), 75);
    const QFont titleFont = avenir(int(FontRatio * 15), 75);
    const QFont textFont = avenir(int(FontRatio * 15), 50);

    labelBackground = new QLabel(this);
    labelBackground->setObjectName(QStringLiteral("labelBackground"));
    frameVideo = new QFrame;
    frameImage = new QFrame;
    frameQuota = new QFrame;
    listVideo = new QListWidget(frameVideo);
    listImage = new QListWidget;
    // Parented to the page and never shown: its rows are the text posters that registerMedia,
    // retireTextPicture and SupprimerMedia look up by name.
    listText = new QListWidget(this);
    listText->hide();
    listVideo->setObjectName(QStringLiteral("listVideo"));
    listImage->setObjectName(QStringLiteral("listImage"));
    listText->setObjectName(QStringLiteral("listText"));
    for (QListWidget *list : {listVideo, listImage, listText})
        list->setFont(listFont);

    btAddVideo = toolButton(tr("Ajouter"), QStringLiteral(":/images/Plus.png"));
    btAddImage = toolButton(tr("Ajouter"), QStringLiteral(":/images/Plus.png"));
    btDeleteVideo = toolButton(tr("Supprimer"), QStringLiteral(":/images/Moins.png"));
    btDeleteImage = toolButton(tr("Supprimer"), QStringLiteral(":/images/Moins.png"));
    btRightsImage = toolButton(tr("Autorisations"), QStringLiteral(":/images/Groupes.png"));
    btRightsVideo = toolButton(tr("Autorisations"), QStringLiteral(":/images/Groupes.png"));
    btAddVideo->setObjectName(QStringLiteral("btAddVideo"));
    btAddImage->setObjectName(QStringLiteral("btAddImage"));
    btDeleteVideo->setObjectName(QStringLiteral("btDeleteVideo"));
    btDeleteImage->setObjectName(QStringLiteral("btDeleteImage"));
    btRightsImage->setObjectName(QStringLiteral("btRightsImage"));
    btRightsVideo->setObjectName(QStringLiteral("btRightsVideo"));

    btBack = new QPushButton;
    btBack->setObjectName(QStringLiteral("btBack"));
    btBack->setIcon(QIcon(QStringLiteral(":/images/Retour.png")));
    btBack->setIconSize(QSize(35, 35));
    btBack->setStyleSheet(QLatin1String(kBackStyle));

    quotaBar = roundBar(QStringLiteral("quotaBar"), textFont);

    labelQuota = new QLabel;
    labelQuota->setObjectName(QStringLiteral("labelQuota"));
    labelInfoImage = new QLabel;
    labelInfoImage->setObjectName(QStringLiteral("labelInfoImage"));
    labelInfoVideo = new QLabel(frameVideo);
    labelInfoVideo->setObjectName(QStringLiteral("labelInfoVideo"));
    for (QLabel *label : {labelQuota, labelInfoImage, labelInfoVideo}) {
        label->setFont(textFont);
        label->setStyleSheet(QLatin1String(kLabelStyle));
    }
    labelInfoImage->setAlignment(Qt::AlignCenter);
    labelInfoVideo->setAlignment(Qt::AlignCenter);

    titleVideo = new QLabel(tr("VIDEOS"));
    titleImage = new QLabel(tr("MES IMAGES"));
    for (QLabel *title : {titleVideo, titleImage}) {
        title->setFont(titleFont);
        title->setStyleSheet(QLatin1String(kTitleStyle));
    }

    // Each pane stacks title, list, info line and a row of three buttons; the stretch of 50 on row
    // 1 gives the list almost all the height.
    const auto pane = [](QFrame *frame, QLabel *title, QListWidget *list, QLabel *info, QToolButton *add,
                         QToolButton *rights, QToolButton *remove) {
        auto *grid = new QGridLayout(frame);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(2);
        grid->addWidget(title, 0, 0, 1, 3, Qt::AlignCenter);
        grid->addWidget(list, 1, 0, 1, 3);
        grid->addWidget(info, 2, 0, 1, 3, Qt::AlignCenter);
        grid->addWidget(add, 3, 0);
        grid->addWidget(rights, 3, 1);
        grid->addWidget(remove, 3, 2);
        grid->setRowStretch(0, 1);
        grid->setRowStretch(1, 50);
        grid->setRowStretch(2, 1);
        grid->setRowStretch(3, 1);
    };
    pane(frameVideo, titleVideo, listVideo, labelInfoVideo, btAddVideo, btRightsVideo, btDeleteVideo);
    pane(frameImage, titleImage, listImage, labelInfoImage, btAddImage, btRightsImage, btDeleteImage);

    auto *quota = new QGridLayout(frameQuota);
    quota->setContentsMargins(5, 5, 5, 5);
    quota->setSpacing(5);
    quota->addWidget(labelQuota, 0, 0);
    quota->addWidget(quotaBar, 0, 1);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(5);
    // Row 0 is the quota, row 1 the two panes and row 3 the back button; row 2 stays empty for the
    // widget that setNoticeLine adds.
    grid->addWidget(frameQuota, 0, 0, 1, 2);
    grid->addWidget(frameImage, 1, 0);
    grid->addWidget(frameVideo, 1, 1);
    grid->addWidget(btBack, 3, 0, 1, 2);
    // The background is not in the grid: it is kept under the other children here, and resizeEvent
    // stretches it over the whole page.
    labelBackground->lower();

    connect(listVideo, &QListWidget::itemSelectionChanged, this, &ClassMedia::itemInfoChangeVideo);
    connect(listImage, &QListWidget::itemSelectionChanged, this, &ClassMedia::itemInfoChangeImage);
    connect(btAddVideo, &QToolButton::clicked, this, &ClassMedia::slotAjouterVideo);
    connect(btDeleteVideo, &QToolButton::clicked, this, &ClassMedia::slotSupprimerVideo);
    connect(btAddImage, &QToolButton::clicked, this, &ClassMedia::slotAjouterImage);
    connect(btDeleteImage, &QToolButton::clicked, this, &ClassMedia::slotSupprimerImage);
    connect(btRightsImage, &QToolButton::clicked, this, &ClassMedia::slotAjouterPermissionImage);
    connect(btRightsVideo, &QToolButton::clicked, this, &ClassMedia::slotAjouterPermissionVideo);
    connect(btBack, &QPushButton::clicked, this, &ClassMedia::slotFermer);
}

void ClassMedia::buildOverlay()
{
    // A full-page panel with a background picture, a message and the import bar, hidden until a
    // refresh or an import shows it.
    messagePanel = new QWidget(this);
    messagePanel->setObjectName(QStringLiteral("messagePanel"));
    labelMessageBackground = new QLabel;
    auto *box = new QVBoxLayout(messagePanel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(labelMessageBackground);
    labelMessage = new QLabel(tr("Mise à jour des médias en cours..."));
    labelMessage->setFont(avenir(int(FontRatio * 20), 75));
    labelMessage->setStyleSheet(QLatin1String(kTitleStyle));
    labelMessage->setAlignment(Qt::AlignCenter);
    // How far an import has gone, under the text.
    importBar = roundBar(QStringLiteral("importBar"), labelMessage->font());
    importBar->setDecimals(0);
    importBar->hide();
    auto *centre = new QVBoxLayout(labelMessageBackground);
    centre->setSpacing(12);
    centre->addStretch();
    centre->addWidget(labelMessage, 0, Qt::AlignCenter);
    centre->addWidget(importBar, 0, Qt::AlignCenter);
    centre->addStretch();
    messagePanel->hide();
}

void ClassMedia::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the background and the overlay covering the page at every size, since neither is in a
    // layout.
    labelBackground->setGeometry(rect());
    messagePanel->setGeometry(rect());
}

void ClassMedia::slotResize(int width, int height, int rotation)
{
    Q_UNUSED(rotation)
    pageWidth = width;
    pageHeight = height;
    iconDivisor = 8;
    // The height is divided as an integer before scaling: a height of 800 gives 10 and 8, times
    // FontRatio, for the large and the small font.
    const QFont large = avenir(int(float(height / 80) * FontRatio), 50);
    const QFont small = avenir(int(float(height / 100) * FontRatio), 50);
    setMinimumSize(width, height);
    labelBackground->setPixmap(ScaledPicture::smooth(classVersion().BackgroundColor(), QSize(width, height)));
    labelMessageBackground->setPixmap(
        ScaledPicture::smooth(QStringLiteral(":/images/BackgroundMessage.png"), QSize(width, height)));
    listImage->setIconSize(iconSize());
    listVideo->setIconSize(iconSize());
    for (QToolButton *b : {btAddImage, btDeleteImage, btRightsImage, btAddVideo, btDeleteVideo, btRightsVideo}) {
        // A width of 1400 gives 40 by 40 pixel button icons.
        b->setIconSize(QSize(width / 35, width / 35));
        b->setFont(small);
    }
    for (QLabel *label : {titleImage, titleVideo, labelQuota})
        label->setFont(large);
    labelInfoImage->setFont(small);
    labelInfoVideo->setFont(small);
    quotaBar->setFixedSize(width / 20, width / 20);
}

QSize ClassMedia::iconSize() const
{
    // With a divisor of 8 a 1024 by 720 page gives 128 by 90 icons.
    return QSize(pageWidth / iconDivisor, pageHeight / iconDivisor);
}

QListWidget *ClassMedia::listOf(int type) const
{
    // Any type other than the three known ones gives a null list.
    switch (type) {
    case MediaLibrary::Picture: return listImage;
    case MediaLibrary::Video: return listVideo;
    case MediaLibrary::TextPoster: return listText;
    default: return nullptr;
    }
}

ListThumbnails *ClassMedia::thumbnailsOf(int type) const
{
    // Only pictures and text posters have thumbnails; videos get null and a fixed film icon
    // instead.
    return type == MediaLibrary::Picture ? m_pictureThumbnails
        : type == MediaLibrary::TextPoster ? m_textThumbnails
                                           : nullptr;
}

int ClassMedia::thumbnailsPending() const
{
    // Counts the loader's queued thumbnails plus one for each list that still has work scheduled.
    return m_thumbnails->pending() + (m_pictureThumbnails->scheduled() ? 1 : 0)
        + (m_textThumbnails->scheduled() ? 1 : 0);
}

// --- Used size -------------------------------------------------------------

void ClassMedia::CalculDossierMedia2()
{
    // Reloads the index and counts its bytes plus the server's bytes beyond it, never below zero:
    // an index of 300 MB with 200 MB of others counts 500 MB.
    m_library.load();
    const qint64 bytes = qMax<qint64>(0, m_library.usedBytes() + m_othersBytes);
    m_usedMo = MediaLibrary::toMo(bytes);
    // The round bar shows the used megabytes as a percentage of the maximum, and the text below
    // adds the unreachable notice while the server cannot be read.
    quotaBar->setValue(MediaLibrary::quotaPercent(m_usedMo, m_maxMo));
    quotaBar->setUpdatesEnabled(true);
    labelQuota->setText(tr("Espace maximum autorisé: ") + QString::number(m_maxMo) + QStringLiteral("Mo")
                        + QLatin1Char('\n') + tr("Espace utilisé: ") + QString::number(m_usedMo)
                        + QStringLiteral("Mo") + (m_serverUnreachable ? QLatin1Char('\n') + unreachableText() : QString()));
    qDebug().noquote() << "Taille de la mediathèque: " << bytes;
    qDebug().noquote() << "Taille Dossier Media" << m_usedMo << "Mo";
}

QString ClassMedia::unreachableText()
{
    return tr("Serveur injoignable: espace compté sur cette console seulement.");
}

void ClassMedia::setNoticeLine(QWidget *line)
{
    // Relies on the page's layout being the QGridLayout built in buildPage; the line spans both
    // columns of row 2.
    static_cast<QGridLayout *>(layout())->addWidget(line, 2, 0, 1, 2);
}

void ClassMedia::setServerUsage(ServerMediaUsage *usage)
{
    m_serverUsage = usage;
    // Each count the usage object reports reaches serverCounted, which also resumes an import that
    // waits for it.
    connect(usage, &ServerMediaUsage::counted, this, &ClassMedia::serverCounted);
}

void ClassMedia::slotPageShown()
{
    // Without a usage object the page keeps the count of its own index alone.
    if (!m_serverUsage)
        return;
    // A deployment since the last count may have put the server's index
    // in place of this console's: the own index counts until the answer.
    m_othersBytes = 0;
    CalculDossierMedia2();
    m_serverUsage->fetch();
}

void ClassMedia::serverCounted(bool ok, qint64 bytes)
{
    m_serverUnreachable = !ok;
    m_othersBytes = 0;
    if (ok) {
        m_library.load();
        // The server's total minus this index is what other consoles use: 900 MB on the server and
        // 600 MB here gives 300 MB.
        m_othersBytes = bytes - m_library.usedBytes();
    } else {
        qWarning().noquote() << "Index des médias du serveur non lu: quota compté sur l'index de cette console";
    }
    CalculDossierMedia2();
    // Damaged on the server while this console keeps the index it last
    // sent: a media run reads it again and, still damaged, sends it rebuilt.
    if (!ok && m_serverUsage->lastDamaged()
        && JournalDeployment::indexReadable(JournalDeployment::keptIndexPath(m_work)))
        emit signalMediaToSend({}, {}, {}, {}, {}, {}, true);
    // A type of -1 means no choice waits; both fields are cleared before importChosen so the
    // import no longer counts as pending.
    if (m_pendingType < 0)
        return;
    const int type = m_pendingType;
    const QStringList chosen = m_pendingChoice;
    m_pendingType = -1;
    m_pendingChoice.clear();
    importChosen(type, chosen);
}

void ClassMedia::slotUpdateMediaSize(int size)
{
    // Takes the new maximum in megabytes and recounts from the local index alone.
    m_maxMo = size;
    // A login: the index is the server's again.
    m_othersBytes = 0;
    m_serverUnreachable = false;
    CalculDossierMedia2();
}

void ClassMedia::slotUserLogin(QString User, QString Type)
{
    // The name and type are stored with each index entry added or granted from now on, and the
    // type decides administrator rights.
    userName = User;
    userType = Type;
}

// --- Lists -----------------------------------------------------------------

void ClassMedia::slotUpdateMediaFile()
{
    // Restarts the refresh from its first step, even if one is already under way.
    refreshStep = 0;
    refreshTimer->start();
}

void ClassMedia::SlotUpdateTimeMedia()
{
    // One step per tick, so the overlay is painted before the lists are rebuilt; step 1 only gives
    // the event loop a turn. The last step hides the overlay, unless an import runs, and emits
    // signalUpdateMediaFinish.
    switch (refreshStep) {
    case 0:
        messagePanel->setGeometry(rect());
        messagePanel->raise();
        messagePanel->show();
        refreshStep = 1;
        break;
    case 1:
        refreshStep = 2;
        break;
    case 2:
        rebuildList(MediaLibrary::Video);
        rebuildList(MediaLibrary::Picture);
        rebuildList(MediaLibrary::TextPoster);
        refreshStep = 3;
        break;
    case 3:
        CalculDossierMedia2();
        refreshStep = 4;
        break;
    default:
        refreshTimer->stop();
        // An import keeps its overlay.
        if (!importing())
            messagePanel->hide();
        refreshStep = 0;
        emit signalUpdateMediaFinish();
        break;
    }
}

void ClassMedia::rebuildList(int type)
{
    QListWidget *list = listOf(type);
    list->clear();
    const QDir dir(m_work + MediaLibrary::folder(type));
    // Lists the files of the type's folder in case-insensitive name order; each becomes one row.
    const QStringList files = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        qDebug().noquote() << "***ClassMedia=" + file;
        appendItem(type, file);
    }
    list->setIconSize(iconSize());
    // The delete button is enabled only if rows exist but is not disabled here when none do; text
    // posters enable no button.
    if (type == MediaLibrary::Video) {
        btAddVideo->setEnabled(true);
        if (list->count() > 0)
            btDeleteVideo->setEnabled(true);
    } else if (type == MediaLibrary::Picture) {
        btAddImage->setEnabled(true);
        if (list->count() > 0)
            btDeleteImage->setEnabled(true);
    }
}

void ClassMedia::appendItem(int type, const QString &name)
{
    QListWidget *list = listOf(type);
    if (type == MediaLibrary::Video) {
        // Videos get a fixed film icon; pictures and text posters get their list's placeholder
        // until a thumbnail replaces it.
        list->addItem(new QListWidgetItem(QIcon(QStringLiteral(":/images/film.png")), name));
        return;
    }
    // A clear icon until the row is on screen and its thumbnail made.
    list->addItem(new QListWidgetItem(thumbnailsOf(type)->placeholder(), name));
}

// --- Info line -------------------------------------------------------------

void ClassMedia::itemInfoChangeImage()
{
    itemInfoChange(MediaLibrary::Picture);
}

void ClassMedia::itemInfoChangeVideo()
{
    itemInfoChange(MediaLibrary::Video);
}

void ClassMedia::itemInfoChange(int type)
{
    QListWidget *list = listOf(type);
    // Without a current row, or for a file the index does not know, the buttons and the info line
    // stay as they were.
    if (!list->currentItem())
        return;
    const int i = m_library.indexOf(MediaLibrary::folder(type) + list->currentItem()->text());
    if (i < 0)
        return;
    const MediaLibrary::Entry e = m_library.entry(i);
    const bool admin = MediaLibrary::isAdministrator(userType);
    QToolButton *remove = type == MediaLibrary::Video ? btDeleteVideo : btDeleteImage;
    QToolButton *rights = type == MediaLibrary::Video ? btRightsVideo : btRightsImage;
    QLabel *info = type == MediaLibrary::Video ? labelInfoVideo : labelInfoImage;
    // A file whose permission names ADMINISTRATEUR can only be deleted by an administrator; only
    // an administrator may change permissions.
    remove->setEnabled(!e.permission.contains(QLatin1String("ADMINISTRATEUR")) || admin);
    rights->setEnabled(admin);
    // The size is shown in thousands of bytes, rounded down (2500000 gives 2500 Ko), and ';'
    // between permissions becomes '-', so "A;B" shows as "A-B".
    info->setText(tr("Taille du fichier: ") + QString::number(e.size.toInt() / 1000) + QStringLiteral(" Ko")
                  + QLatin1Char('\n') + tr("Autorisations: ") + QString(e.permission).replace(QLatin1Char(';'), QLatin1Char('-')));
}

// --- Importing -------------------------------------------------------------

void ClassMedia::slotAjouterImage()
{
    importFiles(MediaLibrary::Picture);
}

void ClassMedia::slotAjouterVideo()
{
    importFiles(MediaLibrary::Video);
}

QString ClassMedia::startFolder(int type) const
{
    const QString product = productType();
    // Android always starts in its camera folder; iOS videos start in the work folder's VIDEO
    // folder.
    if (product == QLatin1String("android"))
        return QStringLiteral("/sdcard/DCIM/Camera");
    if (type == MediaLibrary::Picture)
        return firstLocation(QStandardPaths::PicturesLocation, product == QLatin1String("ios"));
    if (product == QLatin1String("ios"))
        return m_work + QStringLiteral("VIDEO/");
    return firstLocation(QStandardPaths::MoviesLocation);
}

void ClassMedia::importFiles(int type)
{
    // One import at a time: the first choice waits for the server's count.
    if (importPending() || importing())
        return;
    // Checked again after the chooser: a modal dialog runs the event loop, during which another
    // import may have started.
    const QStringList chosen = m_chooser ? m_chooser(type, this, startFolder(type)) : QStringList();
    if (chosen.isEmpty() || importPending() || importing())
        return;
    // Without a usage object the import starts at once; otherwise the choice waits for the
    // server's count and serverCounted starts it.
    if (!m_serverUsage) {
        importChosen(type, chosen);
        return;
    }
    m_pendingType = type;
    m_pendingChoice = chosen;
    m_serverUsage->fetch();
}

void ClassMedia::importChosen(int type, const QStringList &chosen)
{
    // The files are copied and checksummed by a job, a slice at a time,
    // under the overlay that shows how far it went; the index and the
    // journal are written once it has finished.
    m_library.load();
    // The job receives the bytes already used, never below zero, and the maximum, so that it can
    // refuse files beyond the quota; on iOS it is told so.
    m_import = new ImportJob(m_work, type, chosen, qMax<qint64>(0, m_library.usedBytes() + m_othersBytes), m_maxMo,
                             productType() == QLatin1String("ios"), this);
    connect(m_import, &ImportJob::progress, this, &ClassMedia::showImportProgress);
    connect(m_import, &ImportJob::refused, this, &ClassMedia::importRefused);
    // Remembers a pause the user asked for, so that tellImportRefusals does not resume a job the
    // user paused.
    m_importPaused = false;
    connect(m_import, &ImportJob::finished, this, &ClassMedia::importFinished);
    showImporting(true);
    m_import->start();
}

void ClassMedia::cancelImport()
{
    // While the copies are being indexed, cancelling makes the rest go through at once;
    // m_knownRows is set only while a slice is inside registerMedia, in which case that slice's
    // loop sees the flag and finishes the work itself.
    if (m_indexing) {
        // Copies ended: what is left to index is indexed now (by the slice
        // under way when a box of its own asked the question).
        m_indexing->all = true;
        if (!m_knownRows)
            indexImported();
        return;
    }
    // Before the copies end, the job itself is cancelled; its finished signal still leads to
    // importFinished.
    if (m_import)
        m_import->cancel();
}

void ClassMedia::pauseImport(bool paused)
{
    // Stored even with no job under way.
    m_importPaused = paused;
    if (!m_import)
        return;
    if (paused)
        m_import->pause();
    else
        m_import->resume();
}

void ClassMedia::showImporting(bool on)
{
    // Hiding leaves the overlay up while a list refresh is still running.
    importBar->setVisible(on);
    if (on) {
        messagePanel->setGeometry(rect());
        messagePanel->raise();
        messagePanel->show();
    } else if (!refreshTimer->isActive()) {
        messagePanel->hide();
    }
}

void ClassMedia::importRefused()
{
    if (!m_import)
        return;
    // Collects every refusal the job reports; while boxes are already being shown, the running
    // loop in tellImportRefusals picks these up too.
    for (const ImportJob::Refused &refused : m_import->takeRefused())
        m_refusals.append(qMakePair(int(refused.refusal), refused.chosenFile));
    if (m_tellingRefusals)
        return;
    // The job is paused and the boxes are opened from a zero-delay timer, after the job's signal
    // has returned.
    m_import->pause();
    QTimer::singleShot(0, this, &ClassMedia::tellImportRefusals);
}

void ClassMedia::tellImportRefusals()
{
    if (m_tellingRefusals || m_refusals.isEmpty())
        return;
    // One box after the other: a file refused while one is open waits.
    m_tellingRefusals = true;
    while (!m_refusals.isEmpty()) {
        const QPair<int, QString> refused = m_refusals.takeFirst();
        qDebug().noquote() << "Import refusé:" << refused.second;
        // Quota and name-length refusals get a page box; any other refusal gets a plain critical
        // box.
        if (refused.first == ImportJob::QuotaReached)
            showError(tr("La taille maximum de votre médiathèque a été atteinte \n "
                         "Veuillez supprimer des fichiers s.v.p.!!"));
        else if (refused.first == ImportJob::NameTooLong)
            showError(tr("Le nom du fichier est trop long \n Veuillez le renommer s.v.p.!!"));
        else
            QMessageBox::critical(nullptr, tr("Erreur"), tr("Impossible de copier le fichier"), QMessageBox::Ok);
    }
    m_tellingRefusals = false;
    // Resumes only a job that still exists and that the user has not paused.
    if (m_import && !m_importPaused)
        m_import->resume();
}

void ClassMedia::importFinished()
{
    // The index as it is now, with what changed during the copies, takes
    // the copied files in one index write and one journal write.
    m_indexing.reset(new ImportIndexing);
    m_indexing->type = m_import->type();
    m_indexing->copied = m_import->copied();
    // A cancelled job's copies are indexed in one go rather than in slices.
    m_indexing->all = m_import->cancelled();
    // Reloading before the batch starts makes the batch build on changes made while the files were
    // copied.
    m_library.load();
    m_library.beginBatch();
    // The turn timer is made once and reused: a single shot with no delay, one per slice.
    if (!m_indexTurn) {
        m_indexTurn = new QTimer(this);
        m_indexTurn->setSingleShot(true);
        m_indexTurn->setInterval(0);
        connect(m_indexTurn, &QTimer::timeout, this, &ClassMedia::indexImported);
    }
    indexImported();
}

void ClassMedia::indexImported()
{
    ImportIndexing &run = *m_indexing;
    // Known afresh each turn: the lists may have been rebuilt meanwhile.
    KnownRows known;
    QListWidget *list = listOf(run.type);
    for (int row = 0; row < list->count(); ++row)
        known.listed.insert(list->item(row)->text());
    const QStringList &pending = run.type == MediaLibrary::Picture ? NewMediaImage : NewMediaVideo;
    known.pending = QSet<QString>(pending.cbegin(), pending.cend());
    QElapsedTimer clock;
    clock.start();
    // Each slice runs for up to 20 ms, or to the end once all is set; with 1000 files and 10 ms
    // each, about 500 turns.
    while (run.next < run.copied.size() && (run.all || clock.elapsed() < kIndexSliceMs)) {
        const ImportJob::Copied &file = run.copied.at(run.next++);
        // Set only around the call, so that a cancel arriving while a box inside registerMedia is
        // open can tell that a slice is under way.
        m_knownRows = &known;
        registerMedia(run.type, file.path, file.checksum, false);
        m_knownRows = nullptr;
        if (m_lastIndexed) {
            run.imported << file.path;
            run.sources << file.source;
        } else {
            // A copy that could not be indexed is deleted from the work folder; the chosen file
            // stays untouched.
            QFile::remove(m_work + file.path);
        }
    }
    if (run.next < run.copied.size())
        m_indexTurn->start();
    else
        importIndexed();
}

void ClassMedia::importIndexed()
{
    m_indexTurn->stop();
    // A deployment's merge writes the index now: the commit comes after
    // it, on what it left (indexTurnFree).
    m_commitWaits = !m_library.mayWriteOffThread();
    if (m_commitWaits)
        return;
    // The index and the journal of thousands of files are written on a
    // worker thread; the import goes on, overlay and all, until they are.
    m_committing = std::move(m_indexing);
    m_batchWrite = std::make_shared<MediaLibrary::BatchWrite>(m_library.takeBatch(true));
    if (!m_commit) {
        m_commit = new QFutureWatcher<void>(this);
        connect(m_commit, &QFutureWatcher<void>::finished, this, &ClassMedia::importCommitted);
    }
    // The batch is shared between the worker's write and the page, so either end can outlive the
    // other; the destructor ends it if the page goes first.
    const std::shared_ptr<MediaLibrary::BatchWrite> batch = m_batchWrite;
    // The write runs on the worker of the work folder's MediaFileOwner; the watcher's finished
    // signal calls importCommitted.
    m_commit->setFuture(MediaFileOwner::of(m_library.workFolder())->post([batch] {
        MediaLibrary::write(batch.get());
        return true;
    }));
}

void ClassMedia::importCommitted()
{
    const std::unique_ptr<ImportIndexing> run = std::move(m_committing);
    const std::shared_ptr<MediaLibrary::BatchWrite> batch = std::move(m_batchWrite);
    // The index or the journal could not be written: none of the batch is
    // kept, listed or sent, and the chosen files stay where they were.
    if (!m_library.endBatch(*batch)) {
        // Each indexed copy is removed again from the pending list, the page's list and the disk,
        // and signalSupprimeMedia is emitted for it.
        for (const QString &path : qAsConst(run->imported))
            forgetImport(run->type, path);
    } else if (run->type == MediaLibrary::Video && productType() == QLatin1String("ios")) {
        for (const QString &source : qAsConst(run->sources)) {
            QFile::remove(source);
            qDebug().noquote() << "Fichier Video supprimer:" << source;
        }
    }
    CalculDossierMedia2();
    // The job is cleared before anything else runs and is deleted on a later turn of the event
    // loop.
    ImportJob *job = m_import;
    m_import = nullptr;
    job->deleteLater();
    showImporting(false);
    showLibraryErrors();
    // A page left during the import closes now, with everything it hands on indexed.
    if (m_leaveAfterImport) {
        m_leaveAfterImport = false;
        slotFermer();
    }
}

void ClassMedia::indexTurnFree()
{
    if (m_commitWaits) {
        importIndexed();
        return;
    }
    // With no commit waiting, reports the library queued while its write was held back, once it no
    // longer waits to write.
    if (m_library.waiting() && !m_library.writeWaiting())
        showLibraryErrors();
}

void ClassMedia::showImportProgress(int done, int count, double fileShare)
{
    // Done counts whole files and fileShare the part of the current one: 2 of 4 files with half
    // the third done gives 62.5; zero files gives 0.
    importBar->setValue(count > 0 ? 100.0 * (double(done) + fileShare) / double(count) : 0.0);
}

void ClassMedia::AjouterMedia(int type, QString path)
{
    // Files named from outside are registered without a checksum and trigger a recount.
    registerMedia(type, path, QString(), true);
}

void ClassMedia::registerMedia(int type, const QString &path, const QString &checksum, bool recount)
{
    const QString folder = MediaLibrary::folder(type);
    // Cleared first, so every exit that returns early leaves a failed outcome for callers that
    // read it.
    m_lastIndexed = false;
    // Refuses a path outside the type's folder or one that safePath rejects; a refused text poster
    // also cancels an immediate hand-on.
    if (folder.isEmpty() || !MediaLibrary::safePath(path) || !path.startsWith(folder)) {
        qWarning().noquote() << "Media refused:" << path;
        if (type == MediaLibrary::TextPoster)
            sendTextNow = false;
        return;
    }
    m_library.load();
    const bool known = m_library.indexOf(path) >= 0;
    // A text poster saved again under its own name is indexed anew; a file
    // that could not be indexed and journalled is neither listed nor sent.
    const bool indexed = type == MediaLibrary::TextPoster
        ? m_library.renew(type, path, userName, userType)
        : known || m_library.add(type, path, userName, userType, checksum);
    showLibraryErrors();
    if (!indexed) {
        qWarning().noquote() << "Media not indexed, not sent:" << path;
        if (type == MediaLibrary::TextPoster)
            sendTextNow = false;
        return;
    }
    m_lastIndexed = true;

    // The row name is the path without the type's folder: with a folder "X/", "X/a.png" becomes
    // "a.png".
    const QString name = path.mid(folder.size());
    QStringList &pending = type == MediaLibrary::Picture ? NewMediaImage
        : type == MediaLibrary::Video                    ? NewMediaVideo
                                                         : NewMediaText;
    // Each path is pending once; inside a slice the slice's set is updated too so a later file in
    // the same slice sees it.
    if (m_knownRows ? !m_knownRows->pending.contains(path) : !pending.contains(path)) {
        pending.append(path);
        if (m_knownRows)
            m_knownRows->pending.insert(path);
    }
    // A text poster's .png brings its companion file into the pending list, once.
    if (type == MediaLibrary::TextPoster && path.contains(QLatin1String(".png"))
        && !pending.contains(MediaLibrary::companion(path)))
        pending.append(MediaLibrary::companion(path));
    // A file saved again under its own name keeps its one row.
    if (m_knownRows ? !m_knownRows->listed.contains(name) : listOf(type)->findItems(name, Qt::MatchExactly).isEmpty()) {
        appendItem(type, name);
        if (m_knownRows)
            m_knownRows->listed.insert(name);
    } else if (type != MediaLibrary::Video)
        thumbnailsOf(type)->refresh();
    if (type == MediaLibrary::Video)
        listVideo->setIconSize(iconSize());
    emit signalNewMedia(type, name);

    // The count is redone only for a new file or a text poster; imports pass false and recount
    // once in importCommitted.
    if (recount && (!known || type == MediaLibrary::TextPoster))
        CalculDossierMedia2();

    // A new text poster is handed on at once, then the flag is cleared so the next poster is not.
    if (type == MediaLibrary::TextPoster && sendTextNow) {
        sendTextNow = false;
        handOn();
    }
}

void ClassMedia::forgetImport(int type, const QString &path)
{
    // Undoes one import: drops its pending path and its row, tells listeners, and deletes the
    // copy.
    const QString name = path.mid(MediaLibrary::folder(type).size());
    (type == MediaLibrary::Picture ? NewMediaImage : NewMediaVideo).removeAll(path);
    const QList<QListWidgetItem *> rows = listOf(type)->findItems(name, Qt::MatchExactly);
    if (!rows.isEmpty())
        delete listOf(type)->takeItem(listOf(type)->row(rows.first()));
    emit signalSupprimeMedia(type, name);
    // The copy made for the import; the chosen file itself is untouched.
    QFile::remove(m_work + path);
}

// --- Leaving ---------------------------------------------------------------

void ClassMedia::handOn()
{
    // Every change collected since the last call goes out in one signal; the lists and the flag
    // are then cleared so each change is handed on once.
    emit signalMediaToSend(NewMediaImage, RemoveMediaImage, NewMediaVideo, RemoveMediaVideo, NewMediaText,
                           RemoveMediaText, Modif);
    for (QStringList *list :
         {&NewMediaImage, &RemoveMediaImage, &NewMediaVideo, &RemoveMediaVideo, &NewMediaText, &RemoveMediaText})
        list->clear();
    Modif = false;
}

void ClassMedia::slotFermer()
{
    // Left while an import runs: the page goes once every chosen file is
    // indexed and journalled, so that what it hands on is whole.
    if (importing()) {
        // Closing is deferred to importCommitted, which calls this again.
        m_leaveAfterImport = true;
        return;
    }
    // A choice still waiting for the server's count is dropped with the page:
    // nothing of it was copied or indexed.
    if (importPending()) {
        qDebug().noquote() << "Import abandonné en quittant la page:" << m_pendingChoice;
        // The server's count is cancelled so serverCounted does not start the dropped import.
        m_serverUsage->cancel();
        m_pendingType = -1;
        m_pendingChoice.clear();
    }
    handOn();
    // Signals the close after the changes have been handed on.
    emit signalButton(0);
}

// --- Text posters ----------------------------------------------------------

void ClassMedia::slotNewImageTexte(QString oldName, QString Name)
{
    // Each edit is queued as an old and a new name; the send timer takes one per round of three
    // ticks.
    m_textQueue.append({oldName, Name});
    if (!sendTimer->isActive())
        sendTimer->start();
}

void ClassMedia::SlotEnvoiFile()
{
    const QString folder = MediaLibrary::folder(MediaLibrary::TextPoster);
    switch (sendStep) {
    // Step 0 indexes the new version; an empty old name is a new poster, which registerMedia then
    // hands on at once.
    case 0: {
        if (m_textQueue.isEmpty()) {
            sendTimer->stop();
            return;
        }
        const QPair<QString, QString> next = m_textQueue.takeFirst();
        // The editor may name the picture with or without its folder.
        oldTextName = next.first.startsWith(folder) ? next.first.mid(folder.size()) : next.first;
        newTextName = textPosterPath(next.second);
        if (oldTextName.isEmpty())
            sendTextNow = true;
        AjouterMedia(MediaLibrary::TextPoster, newTextName);
        // A new version that could not be indexed replaces nothing.
        if (!m_lastIndexed)
            oldTextName.clear();
        sendStep = 1;
        break;
    }
    case 1:
        // Saved again within the same second: the old name is the new file.
        if (!oldTextName.isEmpty() && folder + oldTextName != newTextName)
            retireTextPicture(oldTextName, true);
        sendStep = 2;
        break;
    // The last step gives a tick of rest, then stops the timer if nothing else is queued.
    default:
        sendStep = 0;
        if (m_textQueue.isEmpty())
            sendTimer->stop();
        break;
    }
}

void ClassMedia::slotSuppImageTexte(QString Name)
{
    // An explicit removal from the editor: refused with a box while the picture is in use.
    retireTextPicture(Name, false);
}

void ClassMedia::retireTextPicture(QString Name, bool replaced)
{
    const QString folder = MediaLibrary::folder(MediaLibrary::TextPoster);
    // Accepts the name with or without the text poster folder.
    if (Name.startsWith(folder))
        Name = Name.mid(folder.size());
    const QList<QListWidgetItem *> found = listText->findItems(Name, Qt::MatchExactly);
    // A name with no row, or whose file is gone, is left alone.
    if (found.isEmpty())
        return;
    const int row = listText->row(found.first());
    listText->setCurrentRow(row);
    QFile file(m_work + folder + Name);
    if (!file.exists())
        return;
    // A replaced picture is still named by the edited poster until the
    // control panel moves it to the new one; any other poster keeps it.
    const int uses = m_library.textUses(Name);
    if (checkFileImage(Name) || uses > (replaced ? 1 : 0)) {
        if (!replaced) {
            showError(QStringLiteral("Le fichier ") + Name + QStringLiteral(" est en cours d'utilisation!!!"));
            return;
        }
        // The other posters keep the file; the edited one takes the new
        // picture (the panel keeps listing a file that is still there).
        qDebug().noquote() << "Texte remplacé, conservé pour les autres affiches:" << Name;
        emit signalSupprimeMedia(MediaLibrary::TextPoster, Name);
        return;
    }
    // If the index cannot be updated the file and its row stay, and the reports are shown.
    if (!forgetMedia(MediaLibrary::TextPoster, Name))
        return;
    // A file that cannot be deleted is only logged; its entry and row still go.
    if (!file.remove())
        qWarning().noquote() << "Fichier non supprimé:" << file.fileName() << file.errorString();
    SupprimerMedia(MediaLibrary::TextPoster, row);
}

// --- Removing --------------------------------------------------------------

bool ClassMedia::checkFileImage(QString name)
{
    return m_library.inUse(MediaLibrary::Picture, name);
}

bool ClassMedia::checkFileVideo(QString name)
{
    return m_library.inUse(MediaLibrary::Video, name);
}

void ClassMedia::slotSupprimerImage()
{
    removeCurrent(MediaLibrary::Picture);
}

void ClassMedia::slotSupprimerVideo()
{
    removeCurrent(MediaLibrary::Video);
}

void ClassMedia::removeCurrent(int type)
{
    QListWidget *list = listOf(type);
    // Only the file the user sees selected.
    if (!list->currentItem() || !list->currentItem()->isSelected())
        return;
    const QString name = list->currentItem()->text();
    QFile file(m_work + MediaLibrary::folder(type) + name);
    if (type == MediaLibrary::Video)
        qDebug().noquote() << "Fichier à supprimer: " + file.fileName();
    // Nothing happens for a row whose file is already gone, or for a file in use, which gets a box
    // instead.
    if (!file.exists())
        return;
    const bool used = type == MediaLibrary::Video ? checkFileVideo(name) : checkFileImage(name);
    if (used) {
        showError(QStringLiteral("Le fichier ") + name + QStringLiteral(" est en cours d'utilisation!!!"));
        return;
    }
    if (!forgetMedia(type, name))
        return;
    // The index no longer lists it: the page and the server follow.
    if (!file.remove())
        qWarning().noquote() << "Fichier non supprimé:" << file.fileName() << file.errorString();
    // The current row is still the removed file's here, since nothing has moved the selection yet.
    SupprimerMedia(type, list->currentRow());
    // The list has moved under the pointer: a click that lands now (the
    // second of a double click) must not reach the row that took this
    // one's place. Nothing is selected until the user picks again.
    list->setCurrentItem(nullptr);
    list->clearSelection();
    (type == MediaLibrary::Video ? btDeleteVideo : btDeleteImage)->setEnabled(false);
}

bool ClassMedia::forgetMedia(int type, const QString &name)
{
    const QString folder = MediaLibrary::folder(type);
    // The entry and, for a text poster, its companion are removed in one batch, so either both go
    // or neither does.
    m_library.beginBatch();
    m_library.remove(folder + name);
    const QString text = MediaLibrary::companion(name);
    if (type == MediaLibrary::TextPoster && text != name)
        m_library.remove(folder + text);
    // Returns false when the batch cannot be written, after showing the reports; callers then keep
    // the file.
    if (m_library.commitBatch())
        return true;
    showLibraryErrors();
    return false;
}

void ClassMedia::SupprimerMedia(int type, int row)
{
    QListWidget *list = listOf(type);
    // An unknown type or a row out of range does nothing.
    if (!list || row < 0 || row >= list->count())
        return;
    const QString folder = MediaLibrary::folder(type);
    const QString name = list->item(row)->text();
    static const char *const kind[] = {"Image", "Video", "Texte"};
    // A text poster records both itself and its companion as removed and drops both from the
    // pending additions.
    if (type == MediaLibrary::TextPoster) {
        RemoveMediaText.append(name);
        const QString text = MediaLibrary::companion(name);
        if (text != name)
            RemoveMediaText.append(text);
        NewMediaText.removeAll(folder + name);
        NewMediaText.removeAll(folder + text);
        delete list->takeItem(row);
    } else {
        (type == MediaLibrary::Picture ? RemoveMediaImage : RemoveMediaVideo).append(name);
        delete list->takeItem(row);
        (type == MediaLibrary::Picture ? NewMediaImage : NewMediaVideo).removeOne(folder + name);
    }
    showLibraryErrors();
    CalculDossierMedia2();
    qDebug().noquote() << QStringLiteral("emit signalSupprimeMedia %1: ligne n°").arg(QLatin1String(kind[type])) + QString::number(row);
    emit signalSupprimeMedia(type, name);
    // Text poster removals are handed on at once; picture and video removals wait for the page to
    // close.
    if (type == MediaLibrary::TextPoster)
        handOn();
}

void ClassMedia::slotMediaRenamed(int type, QString oldName, QString newName)
{
    const QString folder = MediaLibrary::folder(type);
    // Only pictures and videos are renamed here; other types are ignored.
    if (type != MediaLibrary::Picture && type != MediaLibrary::Video)
        return;
    // Pending additions follow the new name so the right path is handed on.
    for (QString &path : type == MediaLibrary::Picture ? NewMediaImage : NewMediaVideo) {
        if (path == folder + oldName)
            path = folder + newName;
    }
    for (QListWidgetItem *item : listOf(type)->findItems(oldName, Qt::MatchExactly))
        item->setText(newName);
    if (type == MediaLibrary::Picture)
        thumbnailsOf(type)->refresh();
    // Reloads the index so the info line reads the renamed entry.
    m_library.load();
    itemInfoChange(type);
    // Listeners see a rename as a removal of the old name followed by an addition of the new one.
    emit signalSupprimeMedia(type, oldName);
    emit signalNewMedia(type, newName);
}

void ClassMedia::slotMediaWithdrawn(int type, QString name)
{
    const QString folder = MediaLibrary::folder(type);
    if (type != MediaLibrary::Picture && type != MediaLibrary::Video)
        return;
    (type == MediaLibrary::Picture ? NewMediaImage : NewMediaVideo).removeAll(folder + name);
    QListWidget *list = listOf(type);
    for (QListWidgetItem *item : list->findItems(name, Qt::MatchExactly))
        delete list->takeItem(list->row(item));
    CalculDossierMedia2();
    emit signalSupprimeMedia(type, name);
}

void ClassMedia::SlotSupprimerFichierParamMedia(QString CheminMedia)
{
    // A download that failed: the file is still the server's, so its entry
    // stays (the posters that show it keep it and the next login tries
    // again); only the server's index decides that a file is gone.
    qDebug().noquote() << "Téléchargement en échec, entrée conservée:" << CheminMedia;
}

void ClassMedia::slotFirstFileSize()
{
    // Has the library rebuild the sizes of its entries, then shows what it reported.
    m_library.rebuildSizes();
    showLibraryErrors();
}

// --- Permissions -----------------------------------------------------------

void ClassMedia::slotAjouterPermissionImage()
{
    grantCurrent(MediaLibrary::Picture);
}

void ClassMedia::slotAjouterPermissionVideo()
{
    grantCurrent(MediaLibrary::Video);
}

void ClassMedia::grantCurrent(int type)
{
    ClassParam login;
    // A login file that cannot be read leaves the tags empty, so the box gets no categories or
    // players.
    if (!login.getParamCrypt(m_work + QStringLiteral("LoginCrypt.orvex"), QStringList{QStringLiteral("ALL")}, 0))
        login.BALISE.clear();
    m_library.load();
    QListWidget *list = listOf(type);
    if (!list->currentItem())
        return;
    const QString path = MediaLibrary::folder(type) + list->currentItem()->text();
    const int i = m_library.indexOf(path);
    // The file's current permission, or an empty one if the index does not know it, is what the
    // box starts from.
    const QString current = i >= 0 ? m_library.entry(i).permission : QString();

    auto *form = new ClassBox(loginList(login, "CATEGORYLIST"), loginList(login, "CATEGORYELEMENTS"), current,
                              loginList(login, "PLAYERLIST"), loginList(login, "PLAYERLISTNAME"), QString(),
                              width(), height(), 1, this);
    form->exec();
    // A result of 0 means the box was validated; the chosen entries are joined with ';', as
    // itemInfoChange expects.
    const bool validated = form->text() == 0;
    const QString row = form->BoxNumber().join(QLatin1Char(';'));
    delete form;
    if (!validated)
        return;
    setFocus();
    const bool granted = m_library.grant(path, row);
    showLibraryErrors();
    itemInfoChange(type);
    // Only a permission that was written marks the page as modified, so the next handOn flags it.
    if (granted)
        Modif = true;
}

// --- Messages --------------------------------------------------------------

void ClassMedia::showError(const QString &text)
{
    auto *box = new ClassBox(text, ClassBox::Error, width(), height(), this);
    box->exec();
    // Focus returns to the page only when the box ends with 0.
    if (box->text() == 0)
        setFocus();
    delete box;
}

void ClassMedia::showLibraryErrors()
{
    // Shows each report the library hands over, title and text, in its own box, one after the
    // other.
    for (const QPair<QString, QString> &error : m_library.takeReports())
        QMessageBox::information(nullptr, error.first, error.second, QMessageBox::Ok);
}
