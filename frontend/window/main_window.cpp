/*
 * Builds the main form that gathers the choices for a vornel run, keeps them in state_, composes
 * the command line from that state and runs the driver as a child process through DriverRun.
 * Widgets and state are synchronised in both directions: captureMain copies every control into
 * state_.main as it changes, and showMain writes the state back with signals blocked. The option
 * dialogs share the same state_ and ask for showMain when they change it. Before anything reads
 * the state, flushListEdits checks pending list text and then captureMain runs. A run on a dgn
 * input keeps a temporary copy of the file, so that after success the DesignWindow can show the
 * file before the run, after it and what changed; a successful undo drops that copy.
 */
#include "frontend/window/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTime>
#include <QVBoxLayout>

#include "frontend/compose/field_checks.h"
#include "frontend/compose/slot_numbers.h"
#include "frontend/compose/undo_command.h"
#include "frontend/dialogs/attribute_table_dialog.h"
#include "frontend/dialogs/diagnostic_dialog.h"
#include "frontend/dialogs/element_dialog.h"
#include "frontend/dialogs/field_list_dialog.h"
#include "frontend/dialogs/join_dialog.h"
#include "frontend/dialogs/level_dialog.h"
#include "frontend/dialogs/manipulation_dialog.h"
#include "frontend/dialogs/output_symbology_dialog.h"
#include "frontend/dialogs/short_segment_dialog.h"
#include "frontend/dialogs/stroking_dialog.h"
#include "frontend/dialogs/symbology_dialog.h"
#include "frontend/window/design_window.h"
#include "frontend/window/driver_run.h"
#include "frontend/window/field_guard.h"
#include "frontend/window/message_box_prompter.h"
#include "frontend/window/prompter.h"

namespace vornel::frontend {

namespace {

constexpr const char* kRunTitle = "Run VORNEL";
constexpr const char* kHelpFile = "vornelf-help.html";

// Asks the composer's questions through the window's prompter.
class PrompterQuestions : public Questions {
 public:
  // Holds the prompter by reference; an instance lives only for the compose call in
  // composeCommandLine.
  explicit PrompterQuestions(Prompter& prompter) : prompter_(prompter) {}
  // Converts the composer's text with toQt, so the answer is the prompter's own yes/no answer.
  bool askYesNo(std::string_view title, std::string_view text) override {
    return prompter_.askYesNo(toQt(title), toQt(text));
  }

 private:
  Prompter& prompter_;
};

// Created without a parent; adding it to a layout later reparents it to the central widget.
QRadioButton* namedRadio(const char* name, const char* caption) {
  auto* radio = new QRadioButton(QString::fromUtf8(caption));
  radio->setObjectName(QString::fromUtf8(name));
  return radio;
}

QCheckBox* namedCheckBox(const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption));
  box->setObjectName(QString::fromUtf8(name));
  return box;
}

// The set buttons are found again by object name in buildDialogs, so the names passed here must
// match those listed in withSetButtons.
QPushButton* namedButton(const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption));
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

// A bold set button marks a dialog that was opened through it and is not yet finished;
// editingEnded and clearAll set the button back to normal.
void setBold(QPushButton* button, bool bold) {
  QFont font = button->font();
  font.setBold(bold);
  button->setFont(font);
}

// A program that shows the system's information, when one is installed.
QString systemInfoProgram() {
  // Tried in this order, and the first one found on PATH wins; an empty result means none was
  // found and is passed to the about box as it is.
  for (const char* name : {"hardinfo", "kinfocenter", "gnome-system-monitor"}) {
    const QString path = QStandardPaths::findExecutable(QString::fromUtf8(name));
    if (!path.isEmpty()) return path;
  }
  return {};
}

}  // namespace

// With no prompter given, the window creates and owns a message-box prompter; a prompter that is
// passed in is not owned and must outlive the window.
MainWindow::MainWindow(Prompter* prompter, QWidget* parent)
    : QMainWindow(parent), prompter_(prompter), run_(new DriverRun(this)), design_(new DesignWindow(this)) {
  if (prompter_ == nullptr) {
    ownPrompter_ = std::make_unique<MessageBoxPrompter>(this);
    prompter_ = ownPrompter_.get();
  }
  setObjectName(QStringLiteral("MainFrm"));
  setWindowTitle(QStringLiteral("Vornel Interface"));
  // The order matters: buildDialogs finds by name the set buttons that buildControls made,
  // buildMenus creates the actions that setRunning toggles, and showMain then fills the widgets
  // from the fresh state.
  buildControls();
  buildDialogs();
  buildMenus();
  showMain();

  connect(run_, &DriverRun::output, this, [this](const QString& text) {
    runOutput_->moveCursor(QTextCursor::End);
    runOutput_->insertPlainText(text);
    runOutput_->moveCursor(QTextCursor::End);
  });
  connect(run_, &DriverRun::finished, this, [this](const RunOutcome& outcome) {
    // Success means a normal exit with code 0. A successful run shows its drawing, and a
    // successful undo drops the kept copy because the file is back as it was; a failure leaves the
    // drawing and the copy as they were.
    const bool success = !outcome.killedBySignal && outcome.exitCode == 0;
    if (success && !undoing_) showRunDrawing();
    if (success && undoing_) forgetRunDrawing();
    // The text for an undo is built from everything the driver printed; the text for an ordinary
    // run is built from the outcome alone.
    runEnded(toQt(undoing_ ? undoOutcomeText(outcome, run_->printed().toStdString()) : outcomeText(outcome)));
  });
  // QProcess emits no finished signal for a process that never started, so the window is
  // re-enabled through runEnded here instead.
  connect(run_, &DriverRun::failedToStart, this,
          [this](const QString& reason) { runEnded(QStringLiteral("The driver could not be started: ") + reason); });
}

MainWindow::~MainWindow() = default;

QString MainWindow::versionText() {
  // The numbers come from build macros; for example, 2, 1 and 0 give "ver 2.1.0".
  return QStringLiteral("ver %1.%2.%3").arg(VORNEL_VERSION_MAJOR).arg(VORNEL_VERSION_MINOR).arg(VORNEL_VERSION_PATCH);
}

void MainWindow::buildControls() {
  auto* central = new QWidget;
  auto* columns = new QHBoxLayout(central);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  // Stretch factors 3 and 2 give the left column three fifths of the spare width.
  columns->addLayout(left, 3);
  columns->addLayout(right, 2);

  // Input file.
  auto* input = new QGroupBox(QStringLiteral("Input file"));
  auto* inputLayout = new QGridLayout(input);
  // The two input types have their own exclusive group, separate from the output and attribute
  // groups.
  dgnOpt_ = namedRadio("DgnOpt", "dgn input file");
  ulfOpt_ = namedRadio("UlfOpt", "ulf input file");
  auto* typeGroup = new QButtonGroup(this);
  typeGroup->addButton(dgnOpt_);
  typeGroup->addButton(ulfOpt_);
  inputTxt_ = new QLineEdit;
  inputTxt_->setObjectName(QStringLiteral("InputTxt"));
  inputTxt_->setMinimumWidth(280);
  auto* browse = namedButton("BrowseCmd", "Browse");
  inputLayout->addWidget(dgnOpt_, 0, 0);
  inputLayout->addWidget(ulfOpt_, 0, 1);
  inputLayout->addWidget(inputTxt_, 1, 0, 1, 2);
  inputLayout->addWidget(browse, 1, 2);
  left->addWidget(input);

  // Selection lists with their pickers.
  auto* selection = new QGroupBox(QStringLiteral("Selection criteria"));
  auto* selectionLayout = new QGridLayout(selection);
  // The row order must follow the ListId numbering: listTxt_ is indexed by the ListId value in
  // listEdited, flushListEdits and showMain, and focusAfterFailure uses the fixed indices 0 to 5.
  const std::array<std::tuple<ListId, const char*, const char*, const char*>, 6> lists{{
      {ListId::Levels, "LvlTxt", "LvlCmd", "levels"},
      {ListId::ElementTypes, "EleTxt", "EleCmd", "elements"},
      {ListId::Styles, "StyTxt", "StyCmd", "styles"},
      {ListId::Weights, "WtTxt", "WtCmd", "weights"},
      {ListId::Colors, "CoTxt", "CoCmd", "colors"},
      {ListId::Classes, "ClTxt", "ClCmd", "classes"},
  }};
  std::array<QPushButton*, 6> pickers{};
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const auto& [id, textName, buttonName, caption] = lists[i];
    auto* text = new QLineEdit;
    text->setObjectName(QString::fromUtf8(textName));
    pickers[i] = namedButton(buttonName, caption);
    pickers[i]->setMinimumWidth(90);
    selectionLayout->addWidget(pickers[i], static_cast<int>(i), 0);
    selectionLayout->addWidget(text, static_cast<int>(i), 1);
    listTxt_[i] = text;
    // Each field checks its own list when editing ends; the id is copied into the lambda so each
    // field reports only its own list.
    connect(text, &QLineEdit::editingFinished, this, [this, listId = id] { listEdited(listId); });
  }
  left->addWidget(selection);

  // Output choices.
  auto* output = new QGroupBox(QStringLiteral("Output"));
  auto* outputLayout = new QGridLayout(output);
  genLinOpt_ = namedRadio("GenLinOpt", "Generate lines and linestrings");
  curveOpt_ = namedRadio("CurveOpt", "Generate curve elements");
  bsplineOpt_ = namedRadio("BsplineOpt", "Generate bspline curve elements");
  noOutOpt_ = namedRadio("NOOpt", "Do not output linear data");
  complexChck_ = namedCheckBox("ComplexChck", "Output complex elements");
  removeShortChck_ = namedCheckBox("OChck", "Remove short segments");
  saveChck_ = namedCheckBox("SaveChck", "Save original linework ");
  vertChck_ = namedCheckBox("VertChck", "Limit # of vertices:");
  vertTxt_ = new QLineEdit;
  vertTxt_->setObjectName(QStringLiteral("VertTxt"));
  vertTxt_->setMaximumWidth(60);
  auto* outputGroup = new QButtonGroup(this);
  // At most one output option can be on; none is on until showMain sets one from the state.
  for (QRadioButton* radio : {genLinOpt_, curveOpt_, bsplineOpt_, noOutOpt_}) outputGroup->addButton(radio);
  outputLayout->addWidget(genLinOpt_, 0, 0);
  outputLayout->addWidget(curveOpt_, 1, 0);
  outputLayout->addWidget(bsplineOpt_, 2, 0);
  outputLayout->addWidget(noOutOpt_, 3, 0);
  outputLayout->addWidget(complexChck_, 0, 1, 1, 2);
  outputLayout->addWidget(removeShortChck_, 1, 1, 1, 2);
  outputLayout->addWidget(saveChck_, 2, 1, 1, 2);
  outputLayout->addWidget(vertChck_, 3, 1);
  outputLayout->addWidget(vertTxt_, 3, 2);
  left->addWidget(output);

  // Symbology and attributes.
  auto* symbology = new QGroupBox(QStringLiteral("Symbology and attributes"));
  auto* symbologyLayout = new QGridLayout(symbology);
  insymChck_ = namedCheckBox("InsymChck", "Use original symbology");
  overrideChck_ = namedCheckBox("OverrideChck", "Override input symbology");
  randomColors_ = namedCheckBox("RcolorsCmd", "Random colors");
  stackOpt_ = namedRadio("StackOpt", "Stack attributes");
  stripOpt_ = namedRadio("StripOpt", "Strip attribute linkages");
  removeOpt_ = namedRadio("RemoveOpt", "Remove duplicate linkages");
  auto* attributeGroup = new QButtonGroup(this);
  for (QRadioButton* radio : {stackOpt_, stripOpt_, removeOpt_}) attributeGroup->addButton(radio);
  symbologyLayout->addWidget(insymChck_, 0, 0);
  symbologyLayout->addWidget(overrideChck_, 1, 0);
  symbologyLayout->addWidget(randomColors_, 2, 0);
  symbologyLayout->addWidget(stackOpt_, 0, 1);
  symbologyLayout->addWidget(stripOpt_, 1, 1);
  symbologyLayout->addWidget(removeOpt_, 2, 1);
  left->addWidget(symbology);

  // Option dialogs ("set" buttons) on the right.
  auto* options = new QGroupBox(QStringLiteral("Processing options"));
  auto* optionsLayout = new QGridLayout(options);
  // These object names are looked up in buildDialogs to connect each button to its dialog.
  const std::array<std::pair<const char*, const char*>, 6> sets{{
      {"JoinSetCmd", "Join options"},
      {"DiagSetCmd", "Diagnostic options"},
      {"ManipSetCmd", "Data manipulation & cleaning"},
      {"StrokeSetCmd", "Stroking options"},
      {"DBSetCmd", "Database options"},
      {"LabelSetCmd", "Label options"},
  }};
  for (std::size_t i = 0; i < sets.size(); ++i) {
    auto* button = namedButton(sets[i].first, "set");
    button->setFixedWidth(60);
    optionsLayout->addWidget(new QLabel(QString::fromUtf8(sets[i].second)), static_cast<int>(i), 0);
    optionsLayout->addWidget(button, static_cast<int>(i), 1);
  }
  right->addWidget(options);

  // Run panel: what the driver prints while it runs.
  auto* runBox = new QGroupBox(QStringLiteral("Run"));
  auto* runLayout = new QVBoxLayout(runBox);
  runStatus_ = new QLabel(QStringLiteral("Ready"));
  runStatus_->setObjectName(QStringLiteral("RunStatusLbl"));
  runStatus_->setWordWrap(true);
  runOutput_ = new QPlainTextEdit;
  runOutput_->setObjectName(QStringLiteral("RunOutputTxt"));
  runOutput_->setReadOnly(true);
  runOutput_->setMinimumHeight(140);
  runOutput_->setFont(QFont(QStringLiteral("monospace")));
  stopCmd_ = namedButton("StopCmd", "Stop");
  stopCmd_->setEnabled(false);
  runBusy_ = new QProgressBar;
  runBusy_->setObjectName(QStringLiteral("RunBusyBar"));
  runBusy_->setRange(0, 0);  // a run has no known length: a busy indicator
  runBusy_->setMaximumHeight(12);
  runBusy_->setTextVisible(false);
  runBusy_->hide();
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(runStatus_, 1);
  statusRow->addWidget(stopCmd_);
  runLayout->addLayout(statusRow);
  runLayout->addWidget(runBusy_);
  runLayout->addWidget(runOutput_, 1);
  right->addWidget(runBox, 1);

  logChck_ = namedCheckBox("LogChck", "save command line to log file");
  right->addWidget(logChck_);
  auto* buttons = new QHBoxLayout;
  auto* clear = namedButton("ClearCmd", "Clear");
  runCmd_ = namedButton("RunCmd", "Run VORNEL");
  auto* exit = namedButton("ExitCmd", "Exit");
  buttons->addWidget(clear);
  buttons->addWidget(runCmd_);
  buttons->addWidget(exit);
  right->addLayout(buttons);
  auto* version = new QLabel(versionText());
  version->setObjectName(QStringLiteral("VersionLbl"));
  version->setAlignment(Qt::AlignRight);
  right->addWidget(version);
  setCentralWidget(central);

  // Reactions.
  connect(browse, &QPushButton::clicked, this, &MainWindow::browse);
  connect(clear, &QPushButton::clicked, this, &MainWindow::clearAll);
  connect(runCmd_, &QPushButton::clicked, this, &MainWindow::runVornel);
  connect(stopCmd_, &QPushButton::clicked, this, &MainWindow::stopRun);
  connect(exit, &QPushButton::clicked, this, &MainWindow::close);
  connect(complexChck_, &QCheckBox::toggled, this, &MainWindow::complexToggled);
  connect(insymChck_, &QCheckBox::toggled, this, &MainWindow::originalSymbologyToggled);
  connect(overrideChck_, &QCheckBox::toggled, this, &MainWindow::overrideSymbologyToggled);
  connect(vertChck_, &QCheckBox::toggled, this, &MainWindow::limitVerticesToggled);
  connect(vertTxt_, &QLineEdit::editingFinished, this, &MainWindow::vertexCountEdited);
  connect(saveChck_, &QCheckBox::toggled, this, &MainWindow::saveOriginalToggled);
  connect(removeShortChck_, &QCheckBox::toggled, this, &MainWindow::removeShortToggled);
  // captureMain runs for both the button turned off and the one turned on; it reads every control,
  // so the second call gives the same state.
  for (QRadioButton* radio :
       {dgnOpt_, ulfOpt_, genLinOpt_, curveOpt_, bsplineOpt_, noOutOpt_, stackOpt_, stripOpt_, removeOpt_}) {
    connect(radio, &QRadioButton::toggled, this, &MainWindow::captureMain);
  }
  for (QCheckBox* box : {randomColors_, logChck_}) connect(box, &QCheckBox::toggled, this, &MainWindow::captureMain);
  // textChanged fires on every keystroke, so the input path in the state always matches the field.
  connect(inputTxt_, &QLineEdit::textChanged, this, &MainWindow::captureMain);

  // Pickers open their dialogs once those exist.
  connect(pickers[0], &QPushButton::clicked, this, [this] { openDialog(levels_); });
  connect(pickers[1], &QPushButton::clicked, this, [this] { openDialog(elements_); });
  // Styles, weights, colours and classes (indices 2 to 5) all open the one symbology dialog.
  for (std::size_t i = 2; i < pickers.size(); ++i) {
    connect(pickers[i], &QPushButton::clicked, this, [this] { openDialog(symbology_); });
  }
}

// Every dialog shares state_ and the prompter by reference and is a child of the window.
void MainWindow::buildDialogs() {
  Prompter& prompter = *prompter_;
  join_ = new JoinDialog(state_, prompter, this);
  shortSegments_ = new ShortSegmentDialog(state_, prompter, this);
  // The short segment dialog is built first because the diagnostic dialog is given a reference to
  // it.
  diagnostics_ = new DiagnosticDialog(state_, prompter, *shortSegments_, this);
  outputSymbology_ = new OutputSymbologyDialog(state_, prompter, this);
  levels_ = new LevelDialog(state_, prompter, this);
  elements_ = new ElementDialog(state_, prompter, this);
  symbology_ = new SymbologyDialog(state_, prompter, this);
  // These four dialogs are reached later only through dialogs_ and setButtons_.
  auto* manipulation = new ManipulationDialog(state_, prompter, this);
  auto* stroking = new StrokingDialog(state_, prompter, this);
  auto* database = new DatabaseDialog(state_, prompter, this);
  auto* labels = new LabelDialog(state_, prompter, this);

  const std::array<std::pair<OptionDialog*, const char*>, 6> withSetButtons{{
      {join_, "JoinSetCmd"},
      {diagnostics_, "DiagSetCmd"},
      {manipulation, "ManipSetCmd"},
      {stroking, "StrokeSetCmd"},
      {database, "DBSetCmd"},
      {labels, "LabelSetCmd"},
  }};
  // findChild relies on buildControls having run; the button is also stored so that editingEnded
  // can unbold it.
  for (const auto& [dialog, buttonName] : withSetButtons) {
    auto* button = findChild<QPushButton*>(QString::fromUtf8(buttonName));
    setButtons_[dialog] = button;
    // dialog = dialog copies the structured binding, which a C++17 lambda cannot capture directly.
    connect(button, &QPushButton::clicked, this, [this, dialog = dialog, button] { openDialog(dialog, button); });
  }
  // The attribute table dialog comes from the join dialog. Each dialog is filed under its object
  // name for dialog() and dialogNames(); if two dialogs shared a name, the later one would replace
  // the earlier.
  for (OptionDialog* dialog : std::initializer_list<OptionDialog*>{
           join_, join_->attributeTable(), shortSegments_, diagnostics_, outputSymbology_, levels_, elements_,
           symbology_, manipulation, stroking, database, labels}) {
    dialogs_[dialog->objectName()] = dialog;
    // A dialog that changes the state asks for showMain, so the main-window controls follow
    // changes made in dialogs.
    connect(dialog, &OptionDialog::stateChanged, this, &MainWindow::showMain);
    connect(dialog, &OptionDialog::editingEnded, this, [this, dialog] {
      if (auto found = setButtons_.find(dialog); found != setButtons_.end()) setBold(found->second, false);
    });
  }
}

void MainWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  // These entries set the input type first, so that browse opens on the matching folder and
  // filter.
  file->addAction(QStringLiteral("Open Dgn File"), this, [this] {
    dgnOpt_->setChecked(true);
    browse();
  });
  file->addAction(QStringLiteral("Open Ulf File"), this, [this] {
    ulfOpt_->setChecked(true);
    browse();
  });
  file->addSeparator();
  file->addAction(QStringLiteral("Exit"), this, &MainWindow::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->addAction(QStringLiteral("Clear"), this, &MainWindow::clearAll);

  QMenu* input = menuBar()->addMenu(QStringLiteral("&Input"));
  QMenu* criteria = input->addMenu(QStringLiteral("Selection Criteria"));
  criteria->addAction(QStringLiteral("Levels"), QKeySequence(QStringLiteral("Ctrl+E")), this,
                      [this] { openDialog(levels_); });
  criteria->addAction(QStringLiteral("Elements"), QKeySequence(QStringLiteral("Ctrl+L")), this,
                      [this] { openDialog(elements_); });
  criteria->addAction(QStringLiteral("Symbology"), QKeySequence(QStringLiteral("Ctrl+S")), this,
                      [this] { openDialog(symbology_); });

  QMenu* run = menuBar()->addMenu(QStringLiteral("&Run"));
  run->addAction(QStringLiteral("View command line"), this, &MainWindow::viewCommandLine);
  run->addAction(QStringLiteral("View drawing"), this, &MainWindow::showDrawing);
  // The run and undo actions are kept so that setRunning can disable them during a run.
  runAction_ = run->addAction(QStringLiteral("Run VORNEL"), this, &MainWindow::runVornel);
  undoAction_ = run->addAction(QString::fromUtf8(kUndoTitle), this, &MainWindow::undoLastRun);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("Help Contents"), this, &MainWindow::showHelp);
  help->addAction(QStringLiteral("About"), this, &MainWindow::showAbout);
}

// Returns null for an unknown name.
OptionDialog* MainWindow::dialog(const QString& formName) const {
  const auto found = dialogs_.find(formName);
  return found == dialogs_.end() ? nullptr : found->second;
}

QStringList MainWindow::dialogNames() const {
  QStringList names;
  for (const auto& entry : dialogs_) names << entry.first;
  return names;
}

// Widgets to state: every change of a main-window control lands in the state
// at once, so the dialogs and the composer always read the current choices.
void MainWindow::captureMain() {
  MainChoices& main = state_.main;
  // With neither radio checked the input type is None.
  main.inputType = ulfOpt_->isChecked() ? InputType::Ulf : dgnOpt_->isChecked() ? InputType::Dgn : InputType::None;
  main.inputFile = toStd(inputTxt_->text());
  // With no output option checked, Lines is the fallback; for attributes below, Stack is the
  // fallback.
  main.output = curveOpt_->isChecked()     ? OutputKind::Curves
                : bsplineOpt_->isChecked() ? OutputKind::Bsplines
                : noOutOpt_->isChecked()   ? OutputKind::NoOutput
                                           : OutputKind::Lines;
  main.complexOutput = complexChck_->isChecked();
  main.removeShortSegments = removeShortChck_->isChecked();
  main.saveOriginal = saveChck_->isChecked();
  main.limitVertices = vertChck_->isChecked();
  main.vertexCount = toStd(vertTxt_->text());
  main.useOriginalSymbology = insymChck_->isChecked();
  main.overrideSymbology = overrideChck_->isChecked();
  main.randomColors = randomColors_->isChecked();
  main.attributes = stripOpt_->isChecked()    ? AttributeChoice::Strip
                    : removeOpt_->isChecked() ? AttributeChoice::RemoveDuplicates
                                              : AttributeChoice::Stack;
  main.saveLog = logChck_->isChecked();
}

// State to widgets, without setting off the widgets' own reactions.
void MainWindow::showMain() {
  const MainChoices& main = state_.main;
  // The blockers live in the vector until the function returns, so none of the setters below
  // starts captureMain or the toggle handlers, which would copy half-updated widgets back into the
  // state.
  std::vector<std::unique_ptr<QSignalBlocker>> blockers;
  for (QObject* object :
       std::initializer_list<QObject*>{dgnOpt_, ulfOpt_, inputTxt_, genLinOpt_, curveOpt_, bsplineOpt_, noOutOpt_,
                                       complexChck_, removeShortChck_, saveChck_, vertChck_, vertTxt_, insymChck_,
                                       overrideChck_, randomColors_, stackOpt_, stripOpt_, removeOpt_, logChck_}) {
    blockers.push_back(std::make_unique<QSignalBlocker>(object));
  }
  // Neither input type is chosen at start; exclusive groups cannot show that.
  for (QRadioButton* radio : {dgnOpt_, ulfOpt_}) {
    // In an exclusive group the checked button cannot be unchecked, so exclusivity is lifted only
    // for the moment of clearing.
    radio->group()->setExclusive(false);
    radio->setChecked(false);
    radio->group()->setExclusive(true);
  }
  dgnOpt_->setChecked(main.inputType == InputType::Dgn);
  ulfOpt_->setChecked(main.inputType == InputType::Ulf);
  // The text is set only when it differs, because setting the same text would reset the cursor
  // while the user is typing.
  if (inputTxt_->text() != toQt(main.inputFile)) inputTxt_->setText(toQt(main.inputFile));
  for (std::size_t i = 0; i < listTxt_.size(); ++i) listTxt_[i]->setText(toQt(main.lists[i]));
  genLinOpt_->setChecked(main.output == OutputKind::Lines);
  curveOpt_->setChecked(main.output == OutputKind::Curves);
  bsplineOpt_->setChecked(main.output == OutputKind::Bsplines);
  noOutOpt_->setChecked(main.output == OutputKind::NoOutput);
  // No output is unavailable while complex output is on, as in complexToggled.
  noOutOpt_->setEnabled(!main.complexOutput);
  complexChck_->setChecked(main.complexOutput);
  removeShortChck_->setChecked(main.removeShortSegments);
  saveChck_->setChecked(main.saveOriginal);
  vertChck_->setChecked(main.limitVertices);
  vertTxt_->setText(toQt(main.vertexCount));
  // The count field is shown only while the limit is on.
  vertTxt_->setVisible(main.limitVertices);
  insymChck_->setChecked(main.useOriginalSymbology);
  overrideChck_->setChecked(main.overrideSymbology);
  randomColors_->setChecked(main.randomColors);
  stackOpt_->setChecked(main.attributes == AttributeChoice::Stack);
  stripOpt_->setChecked(main.attributes == AttributeChoice::Strip);
  removeOpt_->setChecked(main.attributes == AttributeChoice::RemoveDuplicates);
  logChck_->setChecked(main.saveLog);
}

// A null dialog is ignored. Pending list text is checked and the controls are captured before the
// dialog loads, so it shows the current choices; show, raise and activateWindow bring an already
// open dialog to the front.
void MainWindow::openDialog(OptionDialog* dialog, QPushButton* setButton) {
  if (dialog == nullptr) return;
  flushListEdits();
  captureMain();
  dialog->loadFromState();
  if (setButton != nullptr) setBold(setButton, true);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

// A good list is stored in the form checkList returns, which may differ from what was typed. A bad
// list is replaced by the list's default in both the field and the state after the message is
// shown.
void MainWindow::listEdited(ListId id) {
  const ListKind& kind = listKind(id);
  QLineEdit* text = listTxt_[static_cast<std::size_t>(id)];
  const ListCheck check = checkList(kind, toStd(text->text()));
  if (check.ok()) {
    text->setText(toQt(check.text));
    state_.main.list(id) = check.text;
    return;
  }
  prompter_->inform(toQt(kind.title), toQt(check.message));
  state_.main.list(id) = std::string(kind.defaultText);
  text->setText(toQt(kind.defaultText));
  text->setFocus();
}

// A list still being typed in (a menu shortcut does not take the focus) is
// checked before anything reads the lists.
void MainWindow::flushListEdits() {
  // Only fields whose text differs from the state are checked again, so a list that is already
  // stored gives no second message.
  for (std::size_t i = 0; i < listTxt_.size(); ++i) {
    if (toStd(listTxt_[i]->text()) != state_.main.lists[i]) listEdited(static_cast<ListId>(i));
  }
}

void MainWindow::complexToggled(bool on) {
  // Turning complex output on moves a no-output or bspline choice to lines, while curves stay;
  // that radio change also captures through its own handler.
  if (on && (noOutOpt_->isChecked() || bsplineOpt_->isChecked())) genLinOpt_->setChecked(true);
  noOutOpt_->setEnabled(!on);
  captureMain();
}

void MainWindow::originalSymbologyToggled(bool on) {
  // The two symbology boxes exclude each other, and choosing original symbology also empties the
  // output symbology slot. The blocker keeps overrideSymbologyToggled from running for this
  // uncheck.
  if (on) {
    const QSignalBlocker blocker(overrideChck_);
    overrideChck_->setChecked(false);
    state_.slots.clear(slot::kOutputSymbology);
  }
  captureMain();
}

void MainWindow::overrideSymbologyToggled(bool on) {
  // Turning override on captures the choice first, so the output symbology dialog opens on it;
  // turning it off drops what that dialog stored in its slot.
  if (on) {
    const QSignalBlocker blocker(insymChck_);
    insymChck_->setChecked(false);
    captureMain();
    openDialog(outputSymbology_);
    return;
  }
  state_.slots.clear(slot::kOutputSymbology);
  captureMain();
}

// Turning the limit off clears the count, so an old number is not composed later.
void MainWindow::limitVerticesToggled(bool on) {
  vertTxt_->setVisible(on);
  if (on) {
    vertTxt_->setFocus();
  } else {
    vertTxt_->clear();
  }
  captureMain();
}

// An invalid count is cleared with the box left on, for the user to type again. A valid but empty
// field turns the limit off, and that box's handler hides the field and captures.
void MainWindow::vertexCountEdited() {
  const std::string message = checkCountField(toStd(vertTxt_->text()));
  if (!message.empty()) {
    prompter_->inform(QStringLiteral("Limit vertices"), toQt(message));
    vertTxt_->clear();
    vertTxt_->setFocus();
    captureMain();
    return;
  }
  if (vertTxt_->text().isEmpty()) vertChck_->setChecked(false);
  captureMain();
}

// Saving the originals needs an output level for the modified linework. Without a level, OK opens
// the join dialog on its level choice and Cancel unticks the box, which runs this handler again
// with off. With a level, Cancel opens the dialog to change it. setButtons_[join_] bolds the join
// set button as a click would.
void MainWindow::saveOriginalToggled(bool on) {
  captureMain();
  if (!on) return;
  const QString title = QStringLiteral("Save original linework");
  if (state_.storedOutputLevel.empty()) {
    if (prompter_->askOkCancel(title, QStringLiteral("An output level for the modified linework\n"
                                                     "has not been set.  It is required for this option.\n"
                                                     "To set the output level click OK"))) {
      openDialog(join_, setButtons_[join_]);
      join_->chooseOutputLevel();
    } else {
      saveChck_->setChecked(false);
    }
    return;
  }
  if (!prompter_->askOkCancel(title, QStringLiteral("Modified linework will be placed on level: %1\n"
                                                    "If this is correct, click OK\n"
                                                    "To set the output level, click CANCEL")
                                         .arg(toQt(state_.storedOutputLevel)))) {
    openDialog(join_, setButtons_[join_]);
    join_->chooseOutputLevel();
  }
}

// Removing and flagging short segments exclude each other. If the user declines, the flag stays
// and the box is unticked, which runs this handler again with off and clears the remove slot. If
// the user accepts, the flag is dropped and the dialog opens in remove mode.
void MainWindow::removeShortToggled(bool on) {
  captureMain();
  if (!on) {
    state_.slots.clear(slot::kRemoveShort);
    return;
  }
  if (diagnostics_->flagsShortSegments()) {
    if (!prompter_->askYesNo(QStringLiteral("short segments"),
                             QStringLiteral("You have already selected the option to flag short segments\n"
                                            "Would you rather remove short segments?"))) {
      removeShortChck_->setChecked(false);
      return;
    }
    diagnostics_->dropShortSegmentFlag();
  }
  shortSegments_->setMode(ShortSegmentDialog::Mode::Remove);
  openDialog(shortSegments_);
}

// compose may ask yes/no questions and change state_, so showMain runs after it whatever the
// result. A failure with an empty message shows no box but still moves the focus.
ComposeResult MainWindow::composeCommandLine() {
  flushListEdits();
  captureMain();
  PrompterQuestions questions(*prompter_);
  ComposeResult result = compose(state_, questions);
  showMain();
  if (!result.ok()) {
    if (!result.message.empty()) prompter_->inform(toQt(result.title), toQt(result.message));
    focusAfterFailure(result.focus);
  }
  return result;
}

// The indices follow the row order built in buildControls.
void MainWindow::focusAfterFailure(ComposeFocus focus) {
  switch (focus) {
    case ComposeFocus::None:
      return;
    case ComposeFocus::InputFile:
      inputTxt_->setFocus();
      return;
    case ComposeFocus::VertexCount:
      vertTxt_->setFocus();
      return;
    case ComposeFocus::LevelList:
      listTxt_[0]->setFocus();
      return;
    case ComposeFocus::ElementList:
      listTxt_[1]->setFocus();
      return;
    case ComposeFocus::StyleList:
      listTxt_[2]->setFocus();
      return;
    case ComposeFocus::WeightList:
      listTxt_[3]->setFocus();
      return;
    case ComposeFocus::ColorList:
      listTxt_[4]->setFocus();
      return;
    case ComposeFocus::ClassList:
      listTxt_[5]->setFocus();
      return;
  }
}

void MainWindow::viewCommandLine() {
  const ComposeResult result = composeCommandLine();
  if (!result.ok()) return;
  // The command line is shown inside double quotes.
  prompter_->inform(QStringLiteral("Current vornel command line"),
                    QStringLiteral("\"") + toQt(result.commandLine) + QStringLiteral("\""));
}

void MainWindow::runVornel() {
  // A second run is refused while one is going; setRunning also disables the button and actions
  // then.
  if (run_->isRunning()) return;
  const ComposeResult result = composeCommandLine();
  if (!result.ok()) return;
  // The log entry is written before the driver starts, so it is there even if the run fails.
  if (state_.main.saveLog) {
    prompter_->inform(QString::fromUtf8(kRunTitle), QStringLiteral("command line will be saved to VN_CMD.LOG"));
    appendCommandLog(toQt(result.commandLine));
  }
  QStringList arguments;
  for (const std::string& argument : result.arguments) arguments << toQt(argument);
  runOutput_->clear();
  // The copy is taken before start, while this run has not yet touched the input.
  keepCopyBeforeRun();
  setRunning(true);
  // undoing_ decides how the finished handler and runEnded treat and word the outcome, so it is
  // set before start.
  undoing_ = false;
  runStatus_->setText(QStringLiteral("Running: ") + toQt(result.commandLine));
  run_->start(toQt(result.program), arguments);
}

// composeUndo checks the state without asking questions, but the user still confirms because the
// run's changes are lost. The kept before copy is left for the finished handler, which drops it
// only on success.
void MainWindow::undoLastRun() {
  if (run_->isRunning()) return;
  flushListEdits();
  captureMain();
  const ComposeResult result = composeUndo(state_);
  if (!result.ok()) {
    prompter_->inform(toQt(result.title), toQt(result.message));
    focusAfterFailure(result.focus);
    return;
  }
  const QString file = toQt(state_.main.inputFile);
  if (!prompter_->askYesNo(QString::fromUtf8(kUndoTitle),
                           QStringLiteral("Put %1 and its database back as they were before the last "
                                          "completed run?  The changes of that run are lost.")
                               .arg(file))) {
    return;
  }
  QStringList arguments;
  for (const std::string& argument : result.arguments) arguments << toQt(argument);
  runOutput_->clear();
  setRunning(true);
  undoing_ = true;
  runStatus_->setText(QStringLiteral("Undoing the last run of ") + file);
  run_->start(toQt(result.program), arguments);
}

void MainWindow::stopRun() {
  if (!run_->isRunning()) return;
  // The outcome arrives later through finished; the interrupted driver ends in its own time, so
  // the status says it is stopping meanwhile.
  runStatus_->setText(QStringLiteral("Stopping..."));
  run_->stop();
}

bool MainWindow::isRunning() const { return run_->isRunning(); }

void MainWindow::keepCopyBeforeRun() {
  // Any earlier copy and run file are dropped first, so a run on a ulf input leaves nothing to
  // draw. runFile_ is set for a dgn input even when the copy fails. Resetting the QTemporaryDir
  // removes its directory.
  beforeRun_.reset();
  runFile_.clear();
  if (state_.main.inputType != InputType::Dgn) return;
  runFile_ = toQt(state_.main.inputFile);
  auto copy = std::make_unique<QTemporaryDir>();
  // Without a copy the drawing shows only the result.
  if (copy->isValid() && QFile::copy(runFile_, copy->filePath(QStringLiteral("before.dgn")))) {
    beforeRun_ = std::move(copy);
  }
}

void MainWindow::showRunDrawing() {
  // There is nothing to show when the last run was not on a dgn input or when a successful undo
  // has forgotten it.
  if (runFile_.isEmpty()) return;
  design_->showRun(beforeRun_ ? beforeRun_->filePath(QStringLiteral("before.dgn")) : QString(), runFile_);
  design_->show();
  design_->raise();
}

void MainWindow::forgetRunDrawing() {
  // The file is back as it was before the run: nothing changed to show.
  const QString file = runFile_;
  runFile_.clear();
  beforeRun_.reset();
  // An open drawing window is redrawn from the restored file without a before copy; a hidden
  // window stays hidden.
  if (design_->isVisible() && !file.isEmpty()) design_->showRun(QString(), file);
}

void MainWindow::showDrawing() {
  captureMain();
  const QString file = toQt(state_.main.inputFile);
  // The file of the last run gets the before and after view; any other dgn file is drawn alone.
  if (!runFile_.isEmpty() && file == runFile_) {
    showRunDrawing();
    return;
  }
  if (state_.main.inputType != InputType::Dgn || file.isEmpty()) {
    prompter_->inform(QStringLiteral("View drawing"), QStringLiteral("Choose a design file (dgn input file) first."));
    return;
  }
  design_->showRun(QString(), file);
  design_->show();
  design_->raise();
}

// Run and undo are disabled together, so only one driver run exists at a time.
void MainWindow::setRunning(bool running) {
  runCmd_->setEnabled(!running);
  runAction_->setEnabled(!running);
  undoAction_->setEnabled(!running);
  stopCmd_->setEnabled(running);
  runBusy_->setVisible(running);
}

void MainWindow::runEnded(const QString& text) {
  setRunning(false);
  runStatus_->setText(text);
  // undoing_ still holds the value for the run that just ended, so the box is titled for a run or
  // an undo; runFinished carries the same text.
  prompter_->inform(QString::fromUtf8(undoing_ ? kUndoTitle : kRunTitle), text);
  Q_EMIT runFinished(text);
}

void MainWindow::appendCommandLog(const QString& commandLine) {
  // VN_CMD.LOG is in the current working directory, not beside the input file. Each entry is three
  // lines: the date, the time and the command line, with the date and time in the system locale's
  // short format.
  QFile log(QDir::current().filePath(QStringLiteral("VN_CMD.LOG")));
  if (!log.open(QIODevice::Append | QIODevice::Text)) {
    prompter_->inform(QString::fromUtf8(kRunTitle),
                      QStringLiteral("The command log VN_CMD.LOG could not be written: ") + log.errorString());
    return;
  }
  const QLocale locale = QLocale::system();
  QTextStream out(&log);
  out << locale.toString(QDate::currentDate(), QLocale::ShortFormat) << '\n'
      << locale.toString(QTime::currentTime(), QLocale::ShortFormat) << '\n'
      << commandLine << '\n';
}

void MainWindow::browse() {
  captureMain();
  QString start;
  // With ACTIVEPROJECT set, the chooser starts in its dgn or ulf subfolder for the chosen type, or
  // in the project itself when no type is chosen; without it, the prompter gets an empty start.
  const QString project = qEnvironmentVariable("ACTIVEPROJECT");
  if (!project.isEmpty()) {
    start = project;
    if (state_.main.inputType == InputType::Dgn) start = QDir(project).filePath(QStringLiteral("dgn"));
    if (state_.main.inputType == InputType::Ulf) start = QDir(project).filePath(QStringLiteral("ulf"));
  }
  const QStringList filters{QStringLiteral("All Files (*.*)"), QStringLiteral("Design Files (*.dgn)"),
                            QStringLiteral("ULF Files (*.ulf)")};
  QString selected = filters[0];
  if (state_.main.inputType == InputType::Dgn) selected = filters[1];
  if (state_.main.inputType == InputType::Ulf) selected = filters[2];
  const QString chosen = prompter_->chooseFile(start, filters, selected);
  // A cancelled chooser returns an empty string and leaves the field as it was.
  if (chosen.isEmpty()) return;
  inputTxt_->setText(chosen);
  captureMain();
}

void MainWindow::openFile(const QString& path) {
  captureMain();
  // A .ulf ending in any letter case makes the file a ulf input; every other path is taken as dgn.
  const bool list = path.endsWith(QStringLiteral(".ulf"), Qt::CaseInsensitive);
  dgnOpt_->setChecked(!list);
  ulfOpt_->setChecked(list);
  inputTxt_->setText(path);
  captureMain();
}

void MainWindow::clearAll() {
  // The dialogs' fields go too, so that none shows an option no slot holds.
  for (auto& [name, dialog] : dialogs_) {
    dialog->clearFields();
    dialog->hide();
  }
  // The state is reset after the dialogs are cleared and before showMain, so the controls show the
  // reset state.
  state_.reset();
  showMain();
  for (auto& [dialog, button] : setButtons_) setBold(button, false);
}

// Leaving while the driver runs would orphan the tools it started, so the
// user decides whether to stop the run.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (run_->isRunning() && !prompter_->askYesNo(QString::fromUtf8(kRunTitle),
                                                QStringLiteral("VORNEL is still running.  Stop the run and exit?"))) {
    event->ignore();
    return;
  }
  // Accepting only sends the interrupt; this handler does not wait for the driver to end.
  if (run_->isRunning()) run_->stop();
  event->accept();
}

void MainWindow::showHelp() {
  // Beside the program in the build tree, in ../share/doc/vornel once installed.
  const QDir programDir(QCoreApplication::applicationDirPath());
  QString path = programDir.filePath(QString::fromUtf8(kHelpFile));
  if (!QFileInfo::exists(path)) {
    const QString installed =
        programDir.filePath(QStringLiteral("../share/doc/vornel/") + QString::fromUtf8(kHelpFile));
    // cleanPath removes the "..", so messages show a plain path.
    if (QFileInfo::exists(installed)) path = QDir::cleanPath(installed);
  }
  // If neither file exists, the message names the path beside the program.
  if (!QFileInfo::exists(path)) {
    prompter_->inform(QStringLiteral("Help"), QStringLiteral("The help file %1 was not found.").arg(path));
    return;
  }
  QUrl url = QUrl::fromLocalFile(path);
  // The page opens at its contents anchor.
  url.setFragment(QStringLiteral("contents"));
  if (!prompter_->openUrl(url)) {
    prompter_->inform(QStringLiteral("Help"), QStringLiteral("The help file %1 could not be opened.").arg(path));
  }
}

void MainWindow::showAbout() {
  // The system information program, which may be empty, goes to the prompter's about box.
  prompter_->about(QStringLiteral("About Vornel Interface"),
                   QStringLiteral("Vornel Interface\n%1\n\n"
                                  "Composes the vornel command line from your selection and options, "
                                  "runs the extractor, the sorter and the joiner through the run driver, "
                                  "and reports the outcome.")
                       .arg(versionText()),
                   systemInfoProgram());
}

}  // namespace vornel::frontend
