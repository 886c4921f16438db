-- The sample's game-server session, as a game's Lua drives it: an RSA login that hands the
-- server the connection's AES key, AES echoes, one dropped connection with echoes in flight, the
-- reconnect by the policy, a second login and the resend of what was not confirmed.
local LOGIN, RESUME, FAULT, ECHO = 1, 2, 3, 20
local FAULT_CLOSE = "\1"

GameServerSample = {sent = 0, confirmed = 0, resent = 0, received = 0, drops = 0, logins = 0, done = false}
local sample = GameServerSample
local net = NetworkMgr.Instance

local function echo(mgr, text)
    if mgr:SendMsgWithAES(text, ECHO, false, true) then
        sample.sent = sample.sent + 1
    end
end

net.ReceiveMessageFunc = function(mgr, body, cmd)
    sample.received = sample.received + 1
    if cmd == LOGIN then
        if body ~= "ok" then
            DebugHelper.LogError("game server: login refused")
            return
        end
        sample.logins = sample.logins + 1
        mgr.IsLogin = true
        mgr:SetAesKey(sample.aesKey)
        if sample.logins == 1 then
            for i = 1, 3 do echo(mgr, "echo " .. i) end
        else
            mgr:SendMsg("", RESUME, false, false)
        end
    elseif cmd == NetworkMgr.c_reconnectCmdAck then
        -- Every message sent and not confirmed goes out again.
        sample.resent = sample.resent + (sample.sent - sample.confirmed)
    elseif cmd == ECHO then
        sample.confirmed = sample.confirmed + 1
        DebugHelper.Log("game server echoed: " .. body)
        if sample.confirmed == 3 and sample.drops == 0 then
            -- The server closes the connection, then two more go: it never reads them.
            mgr:SendMsg(FAULT_CLOSE, FAULT, false, false)
            echo(mgr, "echo 4")
            echo(mgr, "echo 5")
        elseif sample.confirmed == sample.sent and sample.drops > 0 then
            sample.done = true
            -- Done: the connection closes, so nothing (a heartbeat) follows in the counts.
            mgr:CloseGameServerConnect()
        end
    end
end

net:SetGameServerConnectedLuaFunc(function(mgr, connected, isError)
    if connected then
        DebugHelper.Log("game server connected")
        mgr:SendMsgWithRSA(sample.aesKey, LOGIN, false, true)
    elseif sample.logins > 0 and not sample.done then
        sample.drops = sample.drops + 1
        DebugHelper.Log("game server connection lost" .. (isError and " (error)" or ""))
    end
end)

function GameServerSample.Start(host, port, aesKey)
    sample.aesKey = aesKey
    sample.target = host .. ":" .. port
    return net:ConnectServer(host, port)
end

function GameServerSample.Report()
    return string.format("game server %s: messages %d sent, %d confirmed, %d resent, %d received; " ..
                         "%d dropped connection(s), %s", sample.target or "none", sample.sent, sample.confirmed,
                         sample.resent, sample.received, sample.drops,
                         sample.done and "all confirmed after the reconnect" or "not finished")
end
