#pragma once
// What a feature controller is given: the shell's parts, the one service
// proxy, the documents folder and the clock. The application builds it once and passes it to every
// controller it creates.

#include "shell/Clock.h"

namespace korvel {

class Documents;
class Handoffs;
class Ikorvel;
class Messages;
class Navigator;
class Session;
class Settings;
class TaskRunner;

struct PageContext {
    Session& session;
    Navigator& navigator;
    Messages& messages;
    TaskRunner& tasks;
    Handoffs& handoffs;
    Settings& settings;
    Ikorvel& service;
    Documents& documents;
    Clock clock;
};

} // namespace korvel
