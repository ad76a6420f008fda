set(FOLDER_SOURCES Messages.cpp Modal.cpp Clock.cpp ErrorReport.cpp DbGrid.cpp Program.cpp LookupCombo.cpp Marked.cpp)
list(APPEND FOLDER_SOURCES EnterKeys.cpp TextFields.cpp Locale.cpp StatementWaits.cpp Guarded.cpp UnsavedInput.cpp)
list(APPEND FOLDER_SOURCES FieldGuard.cpp DateField.cpp ScreenFit.cpp FocusMark.cpp)
list(APPEND FOLDER_SOURCES ListWindow.cpp EditorWindow.cpp MonthChoice.cpp ClockTimer.cpp ClosedMonthTitle.cpp)
