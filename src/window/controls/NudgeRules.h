#pragma once

#include <window/sidebar/PanelView.h>

#include <core/Note.h>
#include <core/SessionLogEntry.h>
#include <core/TimerStatus.h>

#include <QList>

#include <optional>

// When the two prompts under the timer controls show. The note prompt invites the session
// note while a focus phase is paused or a break runs; the sign-up prompt offers an account
// to someone with history who has not signed in. They are built so that never both show.
struct NudgeRules {
    bool pausedMidFocus = false;
    bool onBreak = false;
    TimerStatus status = TimerStatus::Idle;
    std::optional<PanelView> panel; // the open side panel
    bool sessionReady = false;      // the start-up session check has ended
    bool signedIn = false;
    bool hasHistory = false;
    bool nudgeDone = false; // the sign-up prompt was answered once, for good
    bool quiet = false;

    // Something worth keeping: a logged session, or a note with more than white space.
    static bool historyIn(const QList<SessionLogEntry>& log, const QList<Note>& notes);

    bool canSignUp() const { return sessionReady && !signedIn; }
    bool noteCondition() const;
    bool signupCondition() const;
    // The conditions with quiet mode taken into account: what the pills' `show` receives.
    bool showNote() const { return noteCondition() && !quiet; }
    bool showSignup() const { return signupCondition() && !quiet; }
};
