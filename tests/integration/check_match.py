#!/usr/bin/env python3
"""Checks the dice of a Vandoro match record with nothing but Python's standard library, as the
README's "Fair dice" section describes. Usage: check_match.py RECORD.jsonl
Prints "verified N rolls" and exits 0, or names the first mismatch and exits 1."""
import hashlib, hmac, json, sys

def die(seed, clients, n):
    for j in range(1 << 32):
        h = hmac.new(seed, clients + n.to_bytes(4, "big") + j.to_bytes(4, "big"), hashlib.sha256).digest()
        for b in h:
            if b < 252:
                return 1 + b % 6

lines = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
header, events = lines[0], [(e["event"], json.loads(e["data"] or "null")) for e in lines[1:]]
commit = next(d["commit"] for name, d in events if name == "FairCommit")
reveal = next(d for name, d in events if name == "FairReveal")
seed = bytes.fromhex(reveal["seed"])
clients = b"".join(bytes.fromhex(s) for s in reveal["clientSeeds"])
shown, open_roll = [], False  # a roll opens at its first CLICK/CLICKOUT; SelectDiceEnd closes it
for name, d in events:
    if name == "SelectDiceEnd":
        open_roll = False
    elif name == "CLICKOUT" and not open_roll:
        shown.append(int(d["diceRValue"]))
        open_roll = True
    elif name == "CLICK" and not open_roll:
        shown.append(int(d["diceRandom"]))
        open_roll = True

def fail(why):
    print(why)
    sys.exit(1)

if hashlib.sha256(seed).hexdigest() != commit:
    fail("the seed does not hash to the commitment")
if header["seed"] and header["seed"] not in reveal["clientSeeds"]:
    fail("this client's seed is not among the client seeds")
for i, roll in enumerate(reveal["rolls"]):
    if roll["n"] != i + 1 or die(seed, clients, roll["n"]) != roll["value"]:
        fail(f"roll {i + 1} does not follow from the seeds")
if shown != [r["value"] for r in reveal["rolls"]][: len(shown)] or len(shown) > len(reveal["rolls"]):
    fail("the dice shown are not the dice revealed")
print(f"verified {len(reveal['rolls'])} rolls")
