set(FOLDER_SOURCES
    WorkersReportLayout.cpp
    ProductsReportLayout.cpp
    SummaryReportsWindow.cpp
    WorkersDetailLayout.cpp
    ProductsDetailLayout.cpp
    PeriodLayout.cpp)
