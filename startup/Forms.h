// The owner of the data module and of every window: creates each once, in start-up order, and
// hands each window the others it talks to.
#pragma once

#include <QString>
#include <QStringList>

class TDataModule6;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm7;
class TForm8;
class TForm9;
class TForm10;
class TForm11;
class TForm15;
class TForm16;
class TForm17;
class TForm18;
class TForm19;
class TForm20;
class TForm21;
class TForm22;
class TForm23;
class TForm24;
class TForm25;
class TForm26;
class TForm27;

class Forms {
public:
    explicit Forms(TDataModule6& module);
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // Creates the windows: the journal window (hidden), the login window, then the others.
    void createAll();

    // The version gate as the login window and the journal's timer run it: stores the build stamp
    // on the journal window and, when a newer build has connected, arms the login window's timer,
    // tells the user and ends the program.
    void CheckVersion();
    // The version gate as the journal's timer and the login window's activation run it. A database
    // failure is shown once: while its message is open, the runs that come due pass by. When the
    // database cannot be reached the operator chooses between trying again and leaving the program.
    void checkVersionReported();

    TDataModule6& DataModule6;
    TForm1* Form1 = nullptr;
    TForm23* Form23 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    TForm7* Form7 = nullptr;
    TForm8* Form8 = nullptr;
    TForm9* Form9 = nullptr;
    TForm10* Form10 = nullptr;
    TForm11* Form11 = nullptr;
    TForm18* Form18 = nullptr;
    TForm19* Form19 = nullptr;
    TForm21* Form21 = nullptr;
    TForm15* Form15 = nullptr;
    TForm16* Form16 = nullptr;
    TForm17* Form17 = nullptr;
    TForm20* Form20 = nullptr;
    TForm22* Form22 = nullptr;
    TForm24* Form24 = nullptr;
    TForm25* Form25 = nullptr;
    TForm26* Form26 = nullptr;
    TForm27* Form27 = nullptr;

private:
    bool gateRunning_ = false; // a gate run, or its message, is under way
};
