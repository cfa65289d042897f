// One connection's side of a simulated print server: answers requests from the server's model and keeps
// the sessions opened on that connection.
#pragma once

#include "Model.h"
#include "Protocol.h"

#include <cstdint>
#include <map>
#include <memory>

namespace lyrica {

class Engine
{
public:
    // The fixture is kept alive for the connection's life, also when another one replaces it.
    Engine(std::shared_ptr<const Fixture> fixture, const ServerModel& model)
        : mFixture(std::move(fixture)), mModel(model)
    {
    }

    // The answer, shaped by the request's directive (status, empty, oversize, count).
    Answer Handle(const Request& request);

private:
    struct Session
    {
        Op kind = Op::Hello;
        size_t device = 0;
        std::string locale, encoding;
        long walkPosition = -1;
        const DefaultsKey* current = nullptr;
        size_t nextValue = 0;
    };

    Answer Dispatch(const Request& request);
    Answer Open(const Request& request, Session session);
    Session* Find(const Request& request, Op kind);
    const DeviceModel* Device(int64_t index) const;
    const DeviceModel* DeviceNamed(const std::string* name, size_t& index) const;
    Answer Attribute(const Request& request);
    Answer LocalizedString(const Request& request);
    Answer Walk(const Request& request);
    Answer Profiles(const Request& request);

    std::shared_ptr<const Fixture> mFixture;
    const ServerModel& mModel;
    std::map<uint64_t, Session> mSessions;
};

// Applies the answer-shaping parts of a directive to an answer.
void ShapeAnswer(Answer& answer, const Directive& directive);

} // namespace lyrica
