/*
 * A settings page for two daily power slots of the screen and the weekdays they share. The
 * constructor lays out a switch and a start and a stop button for each slot, with the weekday
 * boxes under them. slotCalendarIndice reads every key of DATA/PLAYER.orvex into m_param, passes
 * the two stored slot values with the widgets' current state to PowerSchedule::loaded, and shows
 * the result. SaveInfo starts from that loaded state, takes the buttons and boxes into it, and
 * lets PowerSchedule refuse it before the one encrypted write. slotValider emits signalUpdateSlide
 * only after that write succeeds.
 */
#include "classPower.h"

#include "AppGlobals.h"
#include "PosterSchedule.h"
#include "SettingsPageLook.h"

#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// setSlotOn swaps between these two icons, through showSwitch, to show whether a slot is on.
const QString OnIcon = QStringLiteral(":/images/PowerON.png");
const QString OffIcon = QStringLiteral(":/images/PowerOFF.png");
const QString StartTitle = QStringLiteral("Heure démarrage de l'écran");
const QString StopTitle = QStringLiteral("Heure d'arrêt de l'écran");

} // namespace

classPower::classPower(QWidget *parent)
    : QWidget(parent)
    , m_path(ApplicationPath)
{
    setMinimumSize(1024, 720);
    m_background = SettingsPageLook::background(this);

    auto *inner = new QGridLayout;
    inner->setContentsMargins(5, 5, 5, 5);
    inner->setSpacing(5);
    inner->setColumnStretch(0, 1);
    inner->setColumnStretch(1, 2);
    inner->setColumnStretch(2, 2);
    // m_headings.size() + 1 gives column 1 for DEBUT and column 2 for FIN, over the start and stop
    // buttons.
    for (const char *text : {"DEBUT", "FIN"}) {
        QLabel *label = SettingsPageLook::heading(QLatin1String(text), Qt::AlignHCenter | Qt::AlignBottom);
        inner->addWidget(label, 0, m_headings.size() + 1);
        m_headings.append(label);
    }
    // Slot s takes row s + 1: its switch in column 0, its start in column 1 and its stop in column
    // 2. The object names demarrage1, arret1 and so on tell the buttons apart.
    for (int s = 0; s < PowerSchedule::SlotCount; ++s) {
        m_switch[s] = SettingsPageLook::toolButton(s == 0 ? QStringLiteral("Alimentation")
                                                            : QStringLiteral("Alimentation 2"),
                                                     OffIcon);
        m_start[s] = SettingsPageLook::valueButton(QStringLiteral("00:00"));
        m_stop[s] = SettingsPageLook::valueButton(QStringLiteral("00:00"));
        m_start[s]->setObjectName(QStringLiteral("demarrage%1").arg(s + 1));
        m_stop[s]->setObjectName(QStringLiteral("arret%1").arg(s + 1));
        inner->addWidget(m_switch[s], s + 1, 0, Qt::AlignTop);
        inner->addWidget(m_start[s], s + 1, 1);
        inner->addWidget(m_stop[s], s + 1, 2);
    }
    // One weekday group serves both slots. It spans columns 1 and 2 on row 3, under the slot rows
    // 1 and 2.
    m_joursGroup = SettingsPageLook::weekdayGroup(&m_jours);
    inner->addWidget(m_joursGroup, 3, 1, 1, 2);
    // Spare height goes above the headings and below the weekdays.
    inner->setRowStretch(0, 1);
    inner->setRowStretch(4, 1);
    // Each button connects to its own slot method for index 0 or 1, so the handlers need no slot
    // argument.
    connect(m_switch[0], &QToolButton::clicked, this, &classPower::slotPower);
    connect(m_switch[1], &QToolButton::clicked, this, &classPower::slotPower2);
    connect(m_start[0], &QPushButton::clicked, this, &classPower::slotButtonPowerDebut);
    connect(m_stop[0], &QPushButton::clicked, this, &classPower::slotButtonPowerFin);
    connect(m_start[1], &QPushButton::clicked, this, &classPower::slotButtonPowerDebut2);
    connect(m_stop[1], &QPushButton::clicked, this, &classPower::slotButtonPowerFin2);
    // Only a click by the user counts as choosing the weekdays anew.
    for (QCheckBox *box : qAsConst(m_jours))
        connect(box, &QCheckBox::clicked, this, [this] { m_loaded.daysEdited = true; });

    auto *settings = new QGridLayout;
    settings->setColumnStretch(0, 1);
    settings->setColumnStretch(1, 5);
    settings->setColumnStretch(2, 5);
    settings->addLayout(inner, 0, 0, 1, 3);

    QPushButton *back = SettingsPageLook::backButton();
    QPushButton *validate = SettingsPageLook::validateButton();
    connect(back, &QPushButton::clicked, this, &classPower::slotAnnuler);
    connect(validate, &QPushButton::clicked, this, &classPower::slotValider);

    // The main grid is installed on the background label, so every control sits on the painted
    // background. Back and validate share row 1.
    auto *main = new QGridLayout(m_background);
    main->setContentsMargins(20, 20, 20, 20);
    main->setSpacing(10);
    main->addLayout(settings, 0, 0, 1, 2);
    main->addWidget(back, 1, 0);
    main->addWidget(validate, 1, 1);

    SettingsPageLook::paintBackground(m_background, m_width, m_height);
}

classPower::~classPower() = default;

QString classPower::file() const
{
    return m_path + QStringLiteral("DATA/PLAYER.orvex");
}

QString classPower::transListJoursToString(QList<QCheckBox *> boxes)
{
    return PosterSchedule::daysOf(SettingsPageLook::checkedStates(boxes));
}

// Besides storing the flag, this hands the slot's start and stop buttons to showSwitch with the
// new state and both icons.
void classPower::setSlotOn(int slot, bool on)
{
    m_on[slot] = on;
    SettingsPageLook::showSwitch(m_switch[slot], m_start[slot], m_stop[slot], on, OnIcon, OffIcon);
}

// Turning slot 0 off also clears every weekday box; turning slot 1 off leaves them. uncheckAll
// sets the boxes from code, which does not emit clicked, so m_loaded.daysEdited is not set by it.
void classPower::toggle(int slot)
{
    const bool on = !m_on[slot];
    setSlotOn(slot, on);
    if (!on && slot == 0)
        SettingsPageLook::uncheckAll(m_jours);
}

void classPower::slotPower() { toggle(0); }
void classPower::slotPower2() { toggle(1); }

// Opens a keypad with the mask "00:00;_" on `value`. PosterSchedule::typedTime checks the typed
// text against the power time format. An empty result leaves the button's text as it was.
void classPower::typeTime(QPushButton *target, const QString &title, const QString &value)
{
    const QString typed = SettingsPageLook::typeNumber(title, value, QStringLiteral("00:00;_"), m_width, m_height);
    const QString time = PosterSchedule::typedTime(typed, PowerSchedule::timeFormat());
    if (!time.isEmpty())
        target->setText(time);
}

// The stop keypad opens on the slot's start time.
void classPower::slotButtonPowerDebut() { typeTime(m_start[0], StartTitle, m_start[0]->text()); }
void classPower::slotButtonPowerFin() { typeTime(m_stop[0], StopTitle, m_start[0]->text()); }
void classPower::slotButtonPowerDebut2() { typeTime(m_start[1], StartTitle, m_start[1]->text()); }
void classPower::slotButtonPowerFin2() { typeTime(m_stop[1], StopTitle, m_start[1]->text()); }

// -1 returns with nothing reloaded. Any other value reloads the whole file.
void classPower::slotCalendarIndice(int indice)
{
    if (indice == -1)
        return;
    // A failed read is only logged; the lookups below still run.
    if (!m_param.getParamCrypt(file(), QStringList{QStringLiteral("ALL")}, 0))
        qDebug() << "classPower: cannot read" << file();
    // The widgets' current state goes in as the base that PowerSchedule::loaded combines with the
    // two stored slot values, so anything loaded cannot read is taken from the page as it stands.
    PowerSchedule::State current = m_loaded;
    for (int s = 0; s < PowerSchedule::SlotCount; ++s) {
        current.times[s].on = m_on[s];
        current.times[s].start = m_start[s]->text();
        current.times[s].stop = m_stop[s]->text();
    }
    m_loaded = PowerSchedule::loaded(current, m_param.getInfoBalise(PowerSchedule::key(0)),
                                     m_param.getInfoBalise(PowerSchedule::key(1)));
    for (int s = 0; s < PowerSchedule::SlotCount; ++s) {
        m_start[s]->setText(m_loaded.times[s].start);
        m_stop[s]->setText(m_loaded.times[s].stop);
        setSlotOn(s, m_loaded.times[s].on);
    }
    // Boxes from an earlier load are cleared before the stored days are checked, so days can only
    // be taken away by a reload. Neither call emits clicked.
    SettingsPageLook::uncheckAll(m_jours);
    SettingsPageLook::checkDays(m_jours, m_loaded.days);
}

bool classPower::SaveInfo()
{
    // Starting from m_loaded keeps what the page does not show, such as daysEdited and each slot's
    // stored days, in the state that PowerSchedule::writes turns into keys.
    PowerSchedule::State s = m_loaded;
    for (int i = 0; i < PowerSchedule::SlotCount; ++i) {
        s.times[i].on = m_on[i];
        s.times[i].start = m_start[i]->text();
        s.times[i].stop = m_stop[i]->text();
    }
    s.days = transListJoursToString(m_jours);
    // A non-empty refusal is shown and nothing is written, so the file keeps its old slots.
    const QString refusal = PowerSchedule::refusal(s);
    if (!refusal.isEmpty()) {
        SettingsPageLook::showError(this, refusal);
        return false;
    }
    // setParamsCrypt fills `why` when a key is refused, a read fails or the written file does not
    // read back; it is shown with the file's path.
    QString why;
    if (!m_param.setParamsCrypt(file(), PowerSchedule::writes(s), &why)) {
        SettingsPageLook::showError(this, SettingsPageLook::saveFailure(file(), why));
        return false;
    }
    return true;
}

// signalButton(0) goes out on both validate and cancel, but on validate only after a successful
// save; a failed save keeps the page open.
void classPower::slotValider()
{
    if (!SaveInfo())
        return;
    emit signalUpdateSlide();
    emit signalButton(0);
}

void classPower::slotAnnuler()
{
    emit signalButton(0);
}

// The rotation is ignored. Sizes follow the height that fitPage leaves on the page: for 720 px the
// icons are 48, the time fonts 16, the headings 9, the weekday fonts 7 and the sizeWeekdays
// argument 18.
void classPower::slotResize(int w, int h, int rotation)
{
    Q_UNUSED(rotation)
    m_width = w;
    m_height = h;
    SettingsPageLook::fitPage(this, m_background, w, h);
    const int height = this->height();
    for (int s = 0; s < PowerSchedule::SlotCount; ++s) {
        m_switch[s]->setIconSize(QSize(height / 15, height / 15));
        m_start[s]->setFont(SettingsPageLook::font(height / 45, 50));
        m_stop[s]->setFont(SettingsPageLook::font(height / 45, 50));
    }
    for (QLabel *label : qAsConst(m_headings))
        label->setFont(SettingsPageLook::font(height / 75, 50));
    for (QCheckBox *box : qAsConst(m_jours))
        box->setFont(SettingsPageLook::font(height / 100, 50));
    m_joursGroup->setFont(SettingsPageLook::font(height / 100, 50));
    SettingsPageLook::sizeWeekdays(m_joursGroup, height / 40);
}
