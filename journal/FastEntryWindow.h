// The fast entry window ("Быстрый ввод"): a whole shift's work typed into a grid with the keyboard
// alone, or pasted from a spreadsheet, each row priced and checked as the entry editor prices and
// checks one entry, and the valid rows saved at once through the journal store
// (domain/ShiftEntryStore.h). Rows that cannot be saved stay in the grid, marked, with their message.
#pragma once

#include "domain/EntryReferences.h"
#include "domain/ShiftEntryStore.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace domain {
class JournalStore;
}

namespace journal {

class EntryCellDelegate;

class FastEntryWindow : public QDialog {
    Q_OBJECT
public:
    // The grid's columns: the entry's cells in domain::EntryField order, then what the rows show.
    enum Column { PriceColumn = domain::kEntryFields, SumColumn, MessageColumn, kColumns };

    explicit FastEntryWindow(domain::JournalStore& journal, QWidget* parent = nullptr);

    // What an opening ended with: the day, shift and day-off mark last entered for, and the rows saved.
    struct Outcome {
        domain::ShiftOfDay shift;
        int saved = 0;
    };
    // Reads the workers and the price list, opens on the given day, shift and mark with an empty grid
    // and shows the window until it is closed.
    Outcome enter(const domain::ShiftOfDay& start);

    // The day, shift and mark the rows are entered for, as the window shows them now.
    domain::ShiftOfDay shownShift() const;

    QDateEdit* dayEdit;
    QComboBox* shiftBox;
    QCheckBox* dayOffBox; // "Выходной"
    QTableWidget* entryGrid;
    QListWidget* suggestionList; // the names, marks or operations the edited cell may take
    QLabel* totalLabel;
    QLabel* statusLabel;
    QProgressBar* saveProgress; // the rows written, shown while a save runs
    QPushButton* saveButton;
    QPushButton* pasteButton;
    QPushButton* closeButton;

public Q_SLOTS:
    // Saves every valid row; the rows that cannot be saved stay, marked.
    void saveRows();
    // Fills the grid with the rows on the clipboard (tab-separated text).
    void pasteRows();
    // Appends the rows of tab-separated text to the grid.
    void pasteText(const QString& text);

    // Closing asks first when rows are left unsaved.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Each showing starts in the first cell.
    void showEvent(QShowEvent* event) override;

private:
    friend class EntryCellDelegate;

    void layOut();
    // Reads the day, shift and mark the window shows into the prices and checks of every row.
    void shiftChanged();

    // The typed texts of a grid row.
    domain::EntryCells cellsOf(int row) const;
    bool isEmptyRow(int row) const;
    // Keeps one empty row at the end of the grid.
    void keepEmptyLastRow();
    // Checks and prices every row that holds anything (the duplicate look-up included) and shows the
    // results. The row being typed is not called incomplete until it is left or the rows are saved.
    void recheck(int typingRow);
    void showRow(int row, const domain::CheckedRow* checked, bool hideIncomplete);
    void showTotal();

    // The texts the cell may take for what is typed, the best first, as (shown, taken).
    QList<std::pair<QString, QString>> suggestionsFor(int row, int column, const QString& typed) const;
    void showSuggestions(QLineEdit* editor, int row, int column);
    void hideSuggestions();
    // Enter or Tab in a cell's editor: a completing cell takes the chosen suggestion, the row is
    // checked, and the next cell (from the last, the first of the next row) is opened.
    void finishCell(QLineEdit* editor, bool forward);
    // Up and Down move the chosen suggestion.
    void moveSuggestion(int step);
    // The cell after (or before) the given one; the colour is skipped where the operation paints nothing.
    std::pair<int, int> neighbourCell(int row, int column, bool forward) const;
    void editCell(int row, int column);
    // The editor of the current cell, when one is open; committing hands its text to the grid.
    QLineEdit* openEditor() const;
    void commitOpenEditor();

    domain::JournalStore& journal_;
    EntryCellDelegate* delegate_;
    domain::EntryReferences references_;
    // How many workers bear each name (as compared): a shared name is taken as the worker's number.
    QHash<QString, int> workerNameCounts_;
    // The rows as last checked, by grid row (empty rows have none), and what the journal held for them
    // then: a save re-checks only the worker-days that changed since.
    QHash<int, domain::CheckedRow> checked_;
    domain::JournalDays journalAsChecked_;
    // What is wrong with the layout of a pasted row, by grid row, until the row is edited.
    QHash<int, QString> layoutProblems_;
    int saved_ = 0;
};

} // namespace journal
