/*
 * Builds the program's message box, data-use warning and about box as Qt dialogs. MyMsg describes
 * a question in a Prompt and hands it to the prompter, while TdialogMyMsg lays out the matching
 * button set and closes with the chosen Answer as its result code. The two dialogs with variable
 * content refill themselves in FormShow each time they are shown, from values set beforehand:
 * MsgText and MsgButtons for the message, the global WarningKind for the warning. The warning
 * leaves its outcome in two global dismissal flags as well as in the dialog result.
 */
#include "windowed_common/message_windows.h"

#include <QCheckBox>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "windowed_common/help_windows.h"

namespace tamvok::windowed {

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kFormWidth = 347;
constexpr int kButtonTop = 96;

// Converts UTF-8 text for Qt and turns each CR LF pair into a single LF by skipping the CR; a CR
// without a following LF is kept.
QString qt(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return QString::fromStdString(out);
}

// The parent widget owns the button and deletes it with itself, so callers keep plain pointers.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->resize(kButtonWidth, kButtonHeight);
    return b;
}

}  // namespace

// --- Message dialog -----------------------------------------------------------------------

std::vector<Answer> my_msg_buttons(uint8_t set) {
    // The number selects the same set that TdialogMyMsg::FormShow lays out, so the two switches
    // have to change together. Help is left out here because it gives no answer. 0 and anything
    // above 4 mean OK alone.
    switch (set) {
        case 1: return {Answer::kOk, Answer::kCancel};
        case 2: return {Answer::kYes, Answer::kNo, Answer::kCancel};
        case 3: return {Answer::kOk, Answer::kCancel, Answer::kBrowse};
        case 4: return {Answer::kOk, Answer::kCancel, Answer::kSkipMessages};
        default: return {Answer::kOk};
    }
}

// Creates every button once, whatever the set; FormShow later decides which of them appear. Each
// answer button closes the dialog with its Answer value as the result code, so the result can be
// converted straight back to an Answer.
TdialogMyMsg::TdialogMyMsg(QWidget* parent) : TamvokDialog("dialogMyMsg", "Tamvok", parent) {
    LabelMessage = new QLabel(this);
    LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
    LabelMessage->setWordWrap(true);
    LabelMessage->setGeometry(8, 8, kFormWidth - 16, kButtonTop - 16);
    buttonOK = button(this, "buttonOK", "OK");
    buttonYes = button(this, "buttonYes", "&Yes");
    buttonNo = button(this, "buttonNo", "No");
    buttonCancel = button(this, "buttonCancel", "Cancel");
    buttonBrowse = button(this, "buttonBrowse", "&Browse...");
    buttonSkip = button(this, "buttonSkip", "Skip Messages");
    buttonHelp = button(this, "buttonHelp", "Help");
    connect(buttonOK, &QPushButton::clicked, this, [this] { done(int(Answer::kOk)); });
    connect(buttonYes, &QPushButton::clicked, this, [this] { done(int(Answer::kYes)); });
    connect(buttonNo, &QPushButton::clicked, this, [this] { done(int(Answer::kNo)); });
    connect(buttonCancel, &QPushButton::clicked, this, [this] { done(int(Answer::kCancel)); });
    connect(buttonBrowse, &QPushButton::clicked, this, [this] { done(int(Answer::kBrowse)); });
    connect(buttonSkip, &QPushButton::clicked, this,
            [this] { done(int(Answer::kSkipMessages)); });
    connect_help(buttonHelp);
    setFixedSize(kFormWidth, kButtonTop + kButtonHeight + 12);
}

void TdialogMyMsg::FormShow() {
    LabelMessage->setText(qt(MsgText));
    // Clears what an earlier showing left behind, so a button or default from another set does not
    // stay on the form.
    for (QPushButton* b :
         {buttonOK, buttonYes, buttonNo, buttonCancel, buttonBrowse, buttonSkip, buttonHelp}) {
        b->hide();
        b->setDefault(false);
    }
    // Moves and shows together, because all buttons were hidden just above. The lefts fit the
    // 347-pixel form: a button at 264 ends at 339, 8 pixels from the edge, and 136 is (347 - 75) /
    // 2, the centre.
    auto place = [](QPushButton* b, int left) {
        b->move(left, kButtonTop);
        b->show();
    };
    // Unknown sets fall back to 0, which gives OK alone, in step with my_msg_buttons.
    const uint8_t set = MsgButtons <= 4 ? MsgButtons : 0;
    switch (set) {
        case 1:
            place(buttonOK, 8);
            place(buttonCancel, 136);
            place(buttonHelp, 264);
            buttonOK->setDefault(true);
            break;
        case 2:
            place(buttonYes, 8);
            place(buttonNo, 96);
            place(buttonCancel, 184);
            place(buttonHelp, 264);
            buttonYes->setDefault(true);
            break;
        case 3:
            place(buttonOK, 8);
            place(buttonCancel, 136);
            place(buttonBrowse, 264);
            buttonOK->setDefault(true);
            break;
        // Sets 3 and 4 use the third place for Browse or Skip Messages, which leaves no room for
        // Help.
        case 4:
            place(buttonOK, 8);
            place(buttonCancel, 136);
            place(buttonSkip, 264);
            buttonOK->setDefault(true);
            break;
        default:
            place(buttonOK, 136);
            buttonOK->setDefault(true);
            break;
    }
}

void TdialogMyMsg::showEvent(QShowEvent* event) {
    // Runs before the base class handles the event, so the text and buttons are already set for
    // this showing. MsgText and MsgButtons must be filled in before the dialog is shown.
    FormShow();
    TamvokDialog::showEvent(event);
}

// Creates no dialog itself: it fills in a Prompt, and whatever prompter() returns decides how the
// question is put and answered. An empty caption becomes the program name.
Answer MyMsg(std::string_view text, uint8_t buttons, std::string_view caption,
             std::string_view help_keyword) {
    Prompt p;
    p.kind = BoxKind::kPlain;
    p.title = caption.empty() ? "Tamvok" : std::string(caption);
    p.text = std::string(text);
    p.buttons = my_msg_buttons(buttons);
    p.my_msg_set = buttons <= 4 ? buttons : 0;
    // Only sets 1 and 2 have a Help button, so a help keyword given with another set is dropped.
    if (p.my_msg_set == 1 || p.my_msg_set == 2) p.help_topic = std::string(help_keyword);
    return prompter().ask(p);
}

// --- Data-use warning ---------------------------------------------------------------------

uint8_t WarningKind = kWarningNavigation;
// Each flag is cleared when its kind of warning is shown and set when that warning is accepted
// with the box unchecked. Code that wants to respect the choice has to read the flag before
// showing the warning again, since showing it resets the flag.
bool WarningNavDismissed = false;
bool WarningDatumDismissed = false;

// Every kind other than the datum one gets the navigation text. The lines are joined with CR LF,
// which qt() reduces to LF when the memo is filled.
std::string warning_text(uint8_t kind) {
    const std::string br(CRLF);
    if (kind == kWarningDatum) {
        return "Note: The Zuv Survey data on the CD are based on various specific Horizontal "
               "Datums. Converting your surveys to a common Horizontal Datum can resolve "
               "positional descrepencies. But be aware that there are limitations in "
               "Horizontal Daum Transformations. Press Help for specific Information about "
               "Tamvok Datum Transformation.";
    }
    return "THIS DATA IS NOT TO BE USED FOR NAVIGATION" + br + br +
           "Although ZUV data are of high quality and useful for planning" + br +
           "and modeling purposes, as an historical data set these data do" + br +
           "not necessarily reflect current conditions, nor do they depict" + br +
           "data which is on a nautical chart." + br + br +
           "For navigation please refer to the ZUV nautical chart series.";
}

TdialogWarning::TdialogWarning(QWidget* parent) : TamvokDialog("dialogWarning", "Tamvok", parent) {
    memoWarning = new QPlainTextEdit(this);
    memoWarning->setObjectName(QStringLiteral("memoWarning"));
    memoWarning->setReadOnly(true);
    CheckBoxContinueWarning =
        new QCheckBox(QStringLiteral("Continue to Receive this Warning"), this);
    CheckBoxContinueWarning->setObjectName(QStringLiteral("CheckBoxContinueWarning"));
    CheckBoxContinueWarning->setChecked(true);
    QFont bold = CheckBoxContinueWarning->font();
    bold.setBold(true);
    CheckBoxContinueWarning->setFont(bold);
    QPalette red = CheckBoxContinueWarning->palette();
    // WindowText is the palette role used for the check box caption, so only this caption turns
    // red, not the rest of the dialog.
    red.setColor(QPalette::WindowText, Qt::red);
    CheckBoxContinueWarning->setPalette(red);
    buttonAccept = button(this, "buttonAccept", "&Accept");
    buttonAbort = button(this, "buttonAbort", "Abort");
    buttonHelp = button(this, "buttonHelp", "Help");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(buttonAccept);
    buttons->addWidget(buttonAbort);
    buttons->addWidget(buttonHelp);
    buttons->addStretch();
    // Passing the dialog as parent installs this layout on it; the button row becomes part of it
    // through addLayout.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memoWarning);
    layout->addWidget(CheckBoxContinueWarning);
    layout->addLayout(buttons);
    connect(buttonAccept, &QPushButton::clicked, this, &TdialogWarning::buttonAcceptClick);
    connect(buttonAbort, &QPushButton::clicked, this, &TdialogWarning::buttonAbortClick);
    connect_help(buttonHelp, "h_dlhdtm");
    resize(460, 260);
}

// Reads WarningKind at the moment of showing, so the caller must set it first. One dialog serves
// both kinds, which is why each branch sets the caption, the Help button and the keyword in full
// instead of relying on the constructor.
void TdialogWarning::FormShow() {
    memoWarning->setPlainText(qt(warning_text(WarningKind)));
    // The warning shows only while the person still receives it: the box starts checked, so a
    // choice made for one kind is not carried into the other by the shared dialog.
    CheckBoxContinueWarning->setChecked(true);
    if (WarningKind == kWarningDatum) {
        buttonAccept->setText(QStringLiteral("OK"));
        buttonHelp->show();
        HelpKeyword = "h_dlhdtm";
        WarningDatumDismissed = false;
    } else {
        buttonAccept->setText(QStringLiteral("&Accept"));
        buttonHelp->hide();
        HelpKeyword.clear();
        // A kind that is neither navigation nor datum looks like the navigation warning but leaves
        // both flags alone.
        if (WarningKind == kWarningNavigation) WarningNavDismissed = false;
    }
    buttonAccept->setDefault(true);
}

// The choice to stop the warning is recorded only here, for the kind on display, and only when the
// box is unchecked. The dialog closes as accepted either way.
void TdialogWarning::buttonAcceptClick() {
    if (!CheckBoxContinueWarning->isChecked()) {
        if (WarningKind == kWarningNavigation) WarningNavDismissed = true;
        if (WarningKind == kWarningDatum) WarningDatumDismissed = true;
    }
    accept();
}

// Ignores the check box, so unchecking it and then aborting leaves the flag cleared by FormShow.
void TdialogWarning::buttonAbortClick() { reject(); }

void TdialogWarning::showEvent(QShowEvent* event) {
    FormShow();
    TamvokDialog::showEvent(event);
}

// Swallows F1 while the navigation warning is up, and passes other keys to the base class.
// isHidden reports the explicit hide() made in FormShow, whereas isVisible would also depend on
// whether the dialog itself is on screen.
void TdialogWarning::keyPressEvent(QKeyEvent* event) {
    // F1 opens the topic only while Help is offered.
    if (event->key() == Qt::Key_F1 && buttonHelp->isHidden()) return;
    TamvokDialog::keyPressEvent(event);
}

// --- About box ----------------------------------------------------------------------------

std::string about_contact_text() {
    const std::string br(CRLF);
    return "Data Services Desk" + br + "Tamvok Marine Geophysics Data Centre" + br +
           "1 Harbour Road, Office TMV-12" + br + "Portsmouth PO1 1AA" + br + br +
           "Tel +44 23 0000 0000  tamvok@example.org" + br;
}

TaboutboxTamvok::TaboutboxTamvok(QWidget* parent)
    : TamvokDialog("aboutboxTamvok", "About TAMVOK", parent) {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // A plain child widget does not paint its palette's background unless this is set, so without
    // it the white colour below would not show.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    labelProgramName = new QLabel(QStringLiteral("Tamvok"), panel);
    labelProgramName->setObjectName(QStringLiteral("labelProgramName"));
    labelVersion = new QLabel(QStringLiteral("User Acess Software"), panel);
    labelVersion->setObjectName(QStringLiteral("labelVersion"));
    // These two labels have fixed text and need no member; the panel owns them.
    auto* platforms = new QLabel(QStringLiteral("for Windows and Linux"), panel);
    auto* direct = new QLabel(QStringLiteral("Direct comments and questions to:"), panel);
    labelComments = new QLabel(qt(about_contact_text()), panel);
    labelComments->setObjectName(QStringLiteral("labelComments"));
    labelComments->setWordWrap(true);
    auto* inner = new QVBoxLayout(panel);
    for (QWidget* w : {static_cast<QWidget*>(labelProgramName), static_cast<QWidget*>(labelVersion),
                       static_cast<QWidget*>(platforms), static_cast<QWidget*>(direct),
                       static_cast<QWidget*>(labelComments)}) {
        inner->addWidget(w);
    }
    buttonOK = button(this, "buttonOK", "OK");
    buttonOK->setDefault(true);
    connect(buttonOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(buttonOK, 0, Qt::AlignHCenter);
}

// Replaces the constructor's placeholder name and version line with those of the running program,
// so it is called after construction. A string_view need not end in a null character, which is why
// each size is passed along with the data.
void TaboutboxTamvok::set_program(std::string_view title, std::string_view version) {
    setWindowTitle(QStringLiteral("About ") + QString::fromUtf8(title.data(), qsizetype(title.size())));
    labelProgramName->setText(QString::fromUtf8(title.data(), qsizetype(title.size())));
    labelVersion->setText(QStringLiteral("Version ") +
                          QString::fromUtf8(version.data(), qsizetype(version.size())));
}

}  // namespace tamvok::windowed
