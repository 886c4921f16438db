// Test content for the configuration manager: folders of text assets served from memory.
#pragma once

#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rpgtest {

// Serves the configuration folders; deferred requests wait for Deliver(), as the resource
// cache answers on a later frame.
class ConfigContent {
public:
    ConfigContent() = default;
    ~ConfigContent() { rpg::ConfigMgr::SetContentSource(nullptr); }
    ConfigContent(const ConfigContent&) = delete;
    ConfigContent& operator=(const ConfigContent&) = delete;

    // Makes this the configuration manager's content source.
    void Install() {
        rpg::ConfigMgr::SetContentSource(
            [this](const std::string& folder, const std::string& assetName, rpg::ConfigMgr::Delivery deliver) {
                ++requests[folder + "/" + assetName];
                std::vector<rpg::ConfigText> assets;
                for (const rpg::ConfigText& asset : folders[folder]) {
                    if (assetName.empty() || asset.name == assetName) {
                        assets.push_back(asset);
                    }
                }
                if (deferred) {
                    pending.push_back([deliver = std::move(deliver), assets = std::move(assets)] { deliver(assets); });
                } else {
                    deliver(std::move(assets));
                }
            });
    }

    void Table(std::string name, std::string text) {
        folders[rpg::Constants::CsvConfig].push_back({std::move(name), std::move(text)});
    }
    void Xml(std::string name, std::string text) {
        folders[rpg::Constants::XmlConfig].push_back({std::move(name), std::move(text)});
    }

    // Answers the oldest waiting request; false when none waits.
    bool Deliver() {
        if (pending.empty()) {
            return false;
        }
        auto next = std::move(pending.front());
        pending.pop_front();
        next();
        return true;
    }
    void DeliverAll() {
        while (Deliver()) {
        }
    }

    std::map<std::string, std::vector<rpg::ConfigText>> folders;
    std::map<std::string, int> requests;
    std::deque<std::function<void()>> pending;
    bool deferred = false;
};

// Records the payloads of event 3.
class ConfigEvents {
public:
    ConfigEvents() { rpg::EventMgr::AddEventListener<int>(rpg::ECoreEventType::EID_ConfigMgrInit, Listener()); }
    ~ConfigEvents() { rpg::EventMgr::RemoveEventListener<int>(rpg::ECoreEventType::EID_ConfigMgrInit, Listener()); }
    ConfigEvents(const ConfigEvents&) = delete;
    ConfigEvents& operator=(const ConfigEvents&) = delete;

    std::vector<int> results;

private:
    void OnEvent(const rpg::CoreEvent<int>& e) { results.push_back(e.Data()); }
    rpg::EventMgr::CoreEventDelegate<int> Listener() {
        return rpg::EventMgr::CoreEventDelegate<int>::Bind<&ConfigEvents::OnEvent>(this);
    }
};

} // namespace rpgtest
