#pragma once

#include "forms/messageform.h"

namespace forms {

// The eight message forms, each with its fixed texts.

class SelFile_NoFile : public MessageFormOf<SelFile_NoFile> {
public:
    SelFile_NoFile();
};

class SelFile_BadFile : public MessageFormOf<SelFile_BadFile> {
public:
    SelFile_BadFile();
};

class SelFile_BadFile2 : public MessageFormOf<SelFile_BadFile2> {
public:
    SelFile_BadFile2();
};

class SelFile_BadDrive : public MessageFormOf<SelFile_BadDrive> {
public:
    SelFile_BadDrive();

protected:
    // The drive list goes back to the drive of the folder the file page shows.
    void afterClosing() override;
};

class SelCom_NoCom : public MessageFormOf<SelCom_NoCom> {
public:
    SelCom_NoCom();
};

class SelCom_NoFreeCom : public MessageFormOf<SelCom_NoFreeCom> {
public:
    SelCom_NoFreeCom();
};

class Program_NoReply : public MessageFormOf<Program_NoReply> {
public:
    Program_NoReply();
};

class Program_BadTransmit : public MessageFormOf<Program_BadTransmit> {
public:
    Program_BadTransmit();
};

} // namespace forms
