#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into fuzz/corpus/<target>/.

The seeds are sessions as the programs exchange them: the frames and records of a sign-up with
the code step, a table that fills and plays, a deposit and a withdrawal, the roulette's rounds,
and the pictures an avatar arrives as. Run it again after changing a target's input layout;
scripts/fuzz only reads the files.
"""
import base64, json, os, struct, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
EMAIL = "9876543210@vandoro.test"


def text(data):
    """A FuzzInput text: one length byte (255: two more give the length), then the bytes."""
    b = data.encode() if isinstance(data, str) else data
    if len(b) < 255:
        return bytes([len(b)]) + b
    return bytes([255, len(b) >> 8, len(b) & 0xFF]) + b


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def j(**fields):
    return json.dumps(fields, separators=(",", ":"))


# ---- pictures --------------------------------------------------------------------------------
def png(w, h, colour=6, depth=8, interlace=0, extra=b""):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    row = (w * channels * depth + 7) // 8
    raw = b"".join(b"\x00" + bytes((x * 37 + y * 11) & 0xFF for x in range(row)) for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace))
    if colour == 3:
        out += chunk(b"PLTE", bytes(range(48))) + chunk(b"tRNS", b"\x80\x40")
    out += extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    return out


# Two JPEGs written by libjpeg at quality 75: a 16 x 16 grey baseline one and a 24 x 16
# progressive colour one.
JPEG = base64.b64decode(
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcp"
    "LDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAAQABABAREA/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgED"
    "AwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RF"
    "RkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJ"
    "ytLT1NXW19jZ2uHi4+Tl5ufo6erx8vP09fb3+Pn6/9oACAEBAAA/AOF8L6V9z5a9o8L6V9z5a4/wvpX3PlrqPHWu/wDCIeBp"
    "fs0nl6nqGbW02th0yPnkGGDDavRhnDMmetf/2Q==")
JPEG_PROGRESSIVE = base64.b64decode(
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcp"
    "LDAxNDQ0Hyc5PTgyPC4zNDL/2wBDAQkJCQwLDBgNDRgyIRwhMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIy"
    "MjIyMjIyMjIyMjIyMjL/wgARCAAQABgDASIAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAP/xAAVAQEBAAAAAAAAAAAA"
    "AAAAAAAAAf/aAAwDAQACEAMQAAABhRVCpP/EABkQAQEBAQEBAAAAAAAAAAAAAAEDBAURI//aAAgBAQABBQKXy5djzJYXXY8y"
    "WF1zCnV//8QAFhEBAQEAAAAAAAAAAAAAAAAAAAFB/9oACAEDAQE/AcV//8QAGREAAgMBAAAAAAAAAAAAAAAAAAECEjFB/9oA"
    "CAECAQE/Ael4rWf/xAAgEAAABgICAwAAAAAAAAAAAAAAAQIDEZFB8QQSMVGh/9oACAEBAAY/AnPai62OO3lS5rYYbwlE3ocd"
    "vKlzWww3hKJvQcMvBQXwf//EAB0QAAEEAwEBAAAAAAAAAAAAAAEAESGhUXGx4WH/2gAIAQEAAT8hkgQAA+uY06FO0YeFiNey"
    "nhCnaMPCxGvZTwjCOXSwA26//9oADAMBAAIAAwAAABB/L//EABwRAQACAQUAAAAAAAAAAAAAAAEAIRFRYXGh8P/aAAgBAwEB"
    "PxAocPdezvrCrP/EAB0RAAIBBAMAAAAAAAAAAAAAAAERACFBUaFhgbH/2gAIAQIBAT8QKbkjQfd9wAhQdcez/8QAGxABAAID"
    "AQEAAAAAAAAAAAAAAREhADFRQYH/2gAIAQEAAT8QCfA6mgBO7LtfcqghA0pGb74Y/wCwBGknjmFUEIGlIzffDH/YAjSTxzAP"
    "86hAiPwY/9k=")


def pictures():
    seeds = {
        "png-rgba-8x8": png(8, 8),
        "png-grey-1bit": png(9, 3, colour=0, depth=1),
        "png-palette-trns": png(5, 4, colour=3),
        "png-interlaced": png(7, 7, colour=2, interlace=1),
        "png-grey-alpha-16": png(3, 2, colour=4, depth=16),
        "jpeg-grey-16x16": JPEG,
        "jpeg-colour-progressive": JPEG_PROGRESSIVE,
        "jpeg-vector-text": b"\xff\xd8\xff\xc0\x00\x11\x08\x00\x40\x00\x40\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\n"
        b'<svg xmlns="http://www.w3.org/2000/svg" width="24000" height="24000"></svg>',
    }
    for name, data in seeds.items():
        write("image_fuzz", name, b"\x00" + data)
    write("image_fuzz", "jpeg-shrunk", b"\x81" + JPEG)
    return seeds


# ---- the link's frames -------------------------------------------------------------------------
def codec():
    frames = [
        '0{"sid":"gHx7_VKq3dLsPQbAAAAB","upgrades":[],"pingInterval":25000,"pingTimeout":5000}',
        "40", "2", "3", "41", "6",
        '42["PlayerJoin",{"seat":2,"name":"Ravi","avatarStr":"","bot":0,"botAvatarValue":3}]',
        '42["MoveDice",{"currPlay":1,"diceSelectValue":2,"preValue":4,"diceSeat":9,"score":"17"}]',
        '4213["UserRegister",{"email":"%s","deviceID":"d-41f2"}]' % EMAIL,
        '43 13[{"ok":true}]', '44"not authorised"', '40/roulette,', '42/roulette,["GameEnd",{"credit":"120"}]',
        '42["tTimer",{"tTimer":"09:58"}]', '42["Settings",{"commission":"2.5","upgrade_url":"https://x.test/a\\ud83d"}]',
        'email=9876543210%40vandoro.test&amount=100.50&token=ab%2Bcd',
    ]
    for i, frame in enumerate(frames):
        key = ["seat", "email", "tTimer", "commission", "amount"][i % 5]
        write("codec_fuzz", "frame-%02d" % i, text(key) + frame.encode())


# ---- the Ludo scene: what the server sends one client ----------------------------------------
LUDO_EVENTS = [
    "VerifyUser", "Server_Started", "RoomConnected", "YOU", "PlayerJoin", "StartPlay", "StartPlay2", "CLICK",
    "CLICKOUT", "DiceInit", "SelectDiceEnd", "MoveDice", "PlayerEnd", "CutDice", "SplitDice", "DiceHide",
    "GameOver", "GameOverDetail", "ProfileEdit", "RoomNotAvailable", "DiceArranged", "SocketActive",
    "AlreadyRegisterd", "tTimer", "NextPlayer", "TimeOver", "MoveArrow", "Disable", "SaveSocket", "Withdraw",
    "Settings", "UpdateCash", "GetDocuments", "GetDeposit", "Updated_Cash", "Updated_Chips", "ContinueSockets",
    "connectMonogo", "ReButtonEnable", "AlreadyJoined", "NoOtherPlayer", "RegisterAvailable", "OneDeviceOnly",
    "ApkVersion", "Played", "GetNotifications", "NotificationsAlarm", "GetHistory", "connect", "NoSuchEvent",
]


def scene_event(events, name, data):
    return bytes([0, events.index(name)]) + text(data)


def frame(ticks=16):
    return bytes([5, ticks])


def ludo(avatar_png):
    ev = lambda name, data: scene_event(LUDO_EVENTS, name, data)
    avatar = base64.b64encode(avatar_png).decode()
    sessions = {
        "sign-in": [
            ev("Settings", j(commission=2, upgrade_url="https://vandoro.test/apk")),
            ev("ApkVersion", j(version="1.0.0")),
            ev("VerifyUser", j(new_user="yes", otp="")), frame(),
            ev("RegisterAvailable", j(email=EMAIL, name="Player 3210", cash="0", chips="50", referral_code="R3210")),
            ev("Updated_Chips", j(chips="50")), ev("Updated_Cash", j(cash="0")), frame(),
        ],
        "table": [
            ev("RoomConnected", j(room="table-7")),
            ev("YOU", j(email=EMAIL, seat=0, player_count=4)),
            ev("PlayerJoin", j(seat=0, name="Player 3210", avatarStr="", bot=0)),
            ev("PlayerJoin", j(seat=1, name="Ravi", avatarStr=avatar, bot=0)),
            ev("PlayerJoin", j(seat=2, name="Bot", bot=1, botAvatarValue=4)),
            ev("StartPlay", j(currPlay=0)), frame(), ev("tTimer", j(tTimer="09:58")),
            ev("CLICK", j(diceRandom=6)), frame(8),
            ev("MoveDice", j(currPlay=0, diceSelectValue=1, preValue=0, diceSeat=1, score=1)), frame(),
            ev("CutDice", j(seat=0, diceSelectValue=1, diceSeat=14, score=14, lScore=0)),
            ev("SplitDice", j(seat=1, diceSelectValue=3, lsValue=13, len=3, order=0)),
            ev("CLICKOUT", j(currPlay=1, diceRValue=5, cEnableChe="yes", skip=2)),
            ev("NextPlayer", "{}"), ev("PlayerEnd", j(currPlay=1)), frame(64),
        ],
        "result": [
            ev("GameOver", "{}"),
            ev("GameOverDetail", j(seat=0, name="Player 3210", score="56", avatarStr="", bot=0)),
            ev("GameOverDetail", j(seat=1, name="Ravi", score="31", avatarStr=avatar, bot=0)),
            ev("Played", j(playedValue=17)), frame(64),
        ],
        "wallet": [
            ev("GetDeposit", j(status="success", amount="100")),
            ev("Withdraw", j(status="pending", withdrawAmt="50")),
            ev("GetHistory", json.dumps([{"amount": "100", "date": "2026-12-24", "status": "success"}])),
            ev("GetNotifications", json.dumps([{"_id": "n1", "message": "Welcome", "created_at": "2026-12-24"}])),
            ev("NotificationsAlarm", j(alarm=1)), frame(),
        ],
        "lobby": [
            ev("GetDocuments", j(tournamentID="t1", game_name="Quick 4", entryFee="10", firstprize="30",
                                 totalPlayers="4", realTotalPlayers="2", cMinutes="3", running="no")),
            ev("AlreadyJoined", "{}"), ev("NoOtherPlayer", "{}"), ev("RoomNotAvailable", "{}"), frame(),
        ],
    }
    for name, steps in sessions.items():
        write("ludo_scene_fuzz", name, b"".join(steps))


def roulette():
    events = ["connect", "GameEnd", "GameWin", "UserRegister", "NoSuchEvent"]
    ops = lambda k: bytes([4, k])
    write("roulette_scene_fuzz", "rounds",
          scene_event(events, "connect", "") + frame() + ops(0) + ops(3) + frame(64) + bytes([3, 0]) + text('[{"credit":"480"}]')
          + frame(255) + ops(1) + frame(64))
    write("roulette_scene_fuzz", "drops", bytes([6, 0]) + frame(200) + bytes([6, 1]) + scene_event(events, "connect", "") + frame())


# ---- the server: what clients send it -----------------------------------------------------------
SERVER_EVENTS = [
    "AddUserTournaments", "CLICK", "GameEnd", "GameWin", "GetDeposit", "GetDocuments", "GetHistory",
    "GetNotifications", "InsertDeposit", "JoinSocket", "JoinSocketTest", "NoSuchEvent", "NotificationsRead",
    "Played", "PlayerJoin", "ProfileEdit", "ReferCommission", "RegisterAvailable", "RemoveUser", "Room",
    "SelectDice", "SendSMS", "StartGame", "UserRegister", "VerifyChips", "VerifyUser", "Withdraw",
]


def server():
    def ev(name, data, signed_in=True):
        return bytes([0, 0 if signed_in else 1, SERVER_EVENTS.index(name)]) + text(data)

    def http(method, path, query="", ctype=0, body="", peer=0):
        paths = ["/probe", "/send/", "/outbox", "/payments", "/refund", "/terms", "/privacy", "/"]
        return bytes([3, 1 if method == "POST" else 0, paths.index(path)]) + text(query) + bytes([ctype]) + text(body) + bytes([peer])

    new = "9123456780"
    sessions = {
        "sign-up": [
            ev("VerifyUser", j(mobile=new, deviceID="d-2"), False),
            ev("SendSMS", j(mobile=new), False),
            http("POST", "/send/", body="api_key=k&to=" + new + "&message=Your+code+is+417263"),
            http("GET", "/outbox"),
            ev("RegisterAvailable", j(name="Player 6780", email=new + "@vandoro.test", mobile=new, refer="", deviceID="d-2"), False),
            ev("UserRegister", j(email=new + "@vandoro.test", deviceID="d-2"), False),
        ],
        "money": [
            ev("GetDeposit", j(email=EMAIL, amount="100")),
            ev("InsertDeposit", j(email=EMAIL, amount="100", method="upi")),
            http("GET", "/payments", query="token=abcdef0123456789"),
            http("POST", "/payments", body="token=abcdef0123456789&status=success"),
            ev("Withdraw", j(email=EMAIL, withdrawAmt="50", wTypeStr="upi", upi_id="player@bank", account_holder_name="P")),
            ev("VerifyChips", j(email=EMAIL)), ev("GetHistory", j(email=EMAIL)), ev("ReferCommission", j(email=EMAIL)),
        ],
        "tables": [
            ev("GetDocuments", j(email=EMAIL)),
            ev("AddUserTournaments", j(tournamentID="t1", email=EMAIL, name="Player 3210", points="50", played="3", avatarStr="")),
            ev("Room", j(email=EMAIL, entry="10", player_count="2", play_friends="yes")),
            ev("JoinSocket", j(email=EMAIL, room="table-7")), ev("PlayerJoin", j(email=EMAIL, room="table-7", avatarStr="")),
            bytes([4, 30]), ev("StartGame", j(email=EMAIL, room="table-7")), ev("CLICK", j(email=EMAIL, room="table-7")),
            ev("SelectDice", j(email=EMAIL, room="table-7", select_dice="1")), bytes([4, 200]),
            ev("RemoveUser", j(email=EMAIL, room="table-7")), bytes([5, 0]),
        ],
        "roulette-and-profile": [
            ev("GameWin", j(email=EMAIL, credit="40", no="7")), ev("GameEnd", j(email=EMAIL, credit="120")),
            ev("ProfileEdit", j(email=EMAIL, name="Asha", profile_edit="yes", avatarStr="")),
            ev("GetNotifications", j(email=EMAIL)), ev("NotificationsRead", j(email=EMAIL, id="1")),
            ev("Played", j(email=EMAIL)), http("GET", "/terms"), http("GET", "/probe", peer=3),
        ],
    }
    for name, steps in sessions.items():
        write("server_fuzz", name, b"".join(steps))


if __name__ == "__main__":
    pics = pictures()
    codec()
    ludo(pics["png-rgba-8x8"])
    roulette()
    server()
