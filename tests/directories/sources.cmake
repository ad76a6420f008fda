set(FOLDER_SOURCES ListSupport.cpp tst_workers.cpp tst_products.cpp tst_kinds.cpp tst_prices.cpp)
