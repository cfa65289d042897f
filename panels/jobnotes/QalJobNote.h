// The job-notes panel's note rows: QalJobNote wraps one job note of the PPD model, and
// QalJobNoteList holds them in model order and writes the page lines, the notes' comment lines
// (plain, encrypted, or the user-authentication token) and their PostScript at commit.
#pragma once

#include "NoteCipher.h"
#include "PtrLinkList.h"

#include <PrintCore/PrintCore.h>
#include <string>

class PPDXJobNote;
class QalJobTicket;
class QalPPD;

// A note that must go out encrypted could not be encrypted: the commit fails and the note is not
// sent.
constexpr OSStatus kJobNoteNotSentErr = -9560;

class QalJobNote : public LinkElement_Dual
{
public:
    // freshParse: the note starts switched on and the user name is not yet filled in; otherwise
    // the note keeps its switch and its texts come from an earlier session. model is the one the
    // note belongs to, whose special options choose its cipher.
    QalJobNote(PPDXJobNote* note, bool freshParse, QalPPD* model);

    PPDXJobNote* Note() const { return mNote; }
    bool NotesOn() const { return mNotesOn; }
    // Sets the copy and the note's own switch.
    void SetNotesOn(bool on);

    // The index of the note's keyword in gKeywordMap (exact); -1 and false for an ordinary note.
    bool specialKeyword(short* index) const;
    // The display name, "" when there is none.
    std::string getTitle() const;
    // The current text, "" when there is none.
    std::string getUserData() const;
    // True unless the note is flagged TwoCharField and the text holds a run of more than two
    // digits.
    bool checkRangeValues(const char* text) const;
    // The cipher the note's model chooses ("*UseSpecialAlgorithm").
    NoteCipherKind Cipher() const;
    // Encrypts the text into the 256-byte field out as the note's model's special options ask,
    // with the panel's keys. out is all zeros unless true is answered; result says why not.
    bool encryptNote(const char* plainText, char* out, NoteCipherResult* result = nullptr) const;

private:
    PPDXJobNote* mNote; // the model's
    bool mNotesOn;
    QalPPD* mModel; // the note's owner keeps it
};

// What a commit sends of one note besides the page lines: its comment line, of which kind, and
// whether its PostScript follows.
struct NoteSending
{
    enum class Comment { None, Encrypted, Plain, UserName, Token };
    Comment comment = Comment::None;
    bool postScript = false;
};

class QalJobNoteList : public PtrLinkList
{
public:
    // One QalJobNote per job note of the model, in model order. Valid only with at least one.
    QalJobNoteList(QalPPD* ppd, bool freshParse);

    bool Valid() const { return mValid; }
    QalJobNote* Note(UInt32 n) const { return static_cast<QalJobNote*>(index(n)); }

    // Adds the page lines (504), each note's comment line (30) and PostScript (81). -50 for an
    // unusable job ticket; the page lines' error; kJobNoteNotSentErr when a note that must be
    // encrypted can't be (NotSentTitle and NotSentReason say which and why); or the status of
    // an entry that could not be added. The walk ends at the first of these.
    OSStatus outInjectionData(QalJobTicket* jobTicket, PMPrintSession session);

    // What the commit sends of the note with this text, asked in list order: tokenUser says
    // whether a user-name note before it set up the user-authentication token (the password note
    // goes out only then), and is updated for the notes after it.
    NoteSending Sending(const QalJobNote& note, const std::string& text, bool& tokenUser) const;
    // Whether that sending encrypts the text: its comment line, or an Encrypt note's PostScript.
    static bool Encrypts(const QalJobNote& note, const std::string& text, const NoteSending& sending);

    // After kJobNoteNotSentErr: the note's display name and why it was not encrypted.
    const std::string& NotSentTitle() const { return mNotSentTitle; }
    NoteCipherResult NotSentReason() const { return mNotSentReason; }

private:
    // The note's PostScript at site 81; an Encrypt note's with its ciphertext in place of its text.
    OSStatus AddNotePostScript(QalJobTicket& jobTicket, QalJobNote& note);
    OSStatus NotSent(QalJobNote& note, NoteCipherResult why);

    QalPPD* mPPD; // the model's owner keeps it
    bool mValid;
    std::string mNotSentTitle;
    NoteCipherResult mNotSentReason = NoteCipherResult::Encrypted;
};
