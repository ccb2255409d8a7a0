#!/usr/bin/env python3
"""Writes data/history/kelmorathix_history.json, the museum database.

Machines, families (a parent machine and its clones), makers, years, processors, clocks and ROM
sizes come from the emulator's own machine list (`mame -listxml`); everything a machine list
cannot know (stories, programmers, makers' histories, the records of machines this emulator
release lacks) comes from the hand-written facts.json beside this script, each with its sources.

Usage:
  generate_history.py [--listxml FILE] [--mame PROGRAM] [--output FILE]
  generate_history.py --check FILE
Without --listxml the emulator is run (Debian: the `mame` package, /usr/games/mame).
--check only verifies that a written database cites a source for every fact it tells.
"""

import argparse
import json
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

HERE = Path(__file__).resolve().parent
FACTS_FILE = HERE / "facts.json"
DEFAULT_OUTPUT = HERE.parent.parent / "data" / "history" / "kelmorathix_history.json"
SCHEMA_VERSION = 1

# A machine's name often ends in the dump's set number or the program's version; its family's does not.
RELEASE_URL = "https://github.com/mamedev/mame/tree/mame{release}"
DRIVER_URL = "https://github.com/mamedev/mame/blob/mame{release}/src/mame/{source}"
DRIVER_LINE = re.compile(r"MAME [0-9.]+ driver (\S+) — ")
# Texts that only research can supply; a record holding one must say where it comes from.
TOLD_FIELDS = ("story", "playing_character", "did_you_know", "programmers", "program_family", "summary")
SET_SUFFIX = re.compile(r"\s*\((?:set \d+|rev\. \w+|v\d[\w.]*|ver\. [\w+]+|version \d+)\)$", re.IGNORECASE)


def run_listxml(mame):
    program = mame or shutil.which("mame") or "/usr/games/mame"
    return subprocess.run([program, "-listxml"], check=True, capture_output=True).stdout


def megahertz(hertz):
    value = round(int(hertz) / 1_000_000, 4)
    return int(value) if value == int(value) else value


def machine_record(element):
    """What the museum takes from one <machine> element."""
    cpus = [chip for chip in element.findall("chip") if chip.get("type") == "cpu"]
    main_cpu = next((chip for chip in cpus if chip.get("tag") == ":maincpu"), cpus[0] if cpus else None)
    default_bios = next((b.get("name") for b in element.findall("biosset") if b.get("default") == "yes"), None)
    rom_bytes = sum(
        int(rom.get("size", 0))
        for rom in element.findall("rom")
        if rom.get("status") != "nodump" and rom.get("bios") in (None, default_bios)
        and rom.get("region") != "screen"  # the artwork of an LCD, not program memory
    )
    return {
        "key": element.get("name"),
        "parent": element.get("cloneof"),
        "source": element.get("sourcefile", ""),
        "description": (element.findtext("description") or "").strip(),
        "year": (element.findtext("year") or "").strip(),
        "manufacturer": (element.findtext("manufacturer") or "").strip(),
        "cpu": main_cpu.get("name") if main_cpu is not None else None,
        "clock": main_cpu.get("clock") if main_cpu is not None else None,
        "rom_bytes": rom_bytes,
        "sensorboard": any(ref.get("name") == "sensorboard" for ref in element.findall("device_ref")),
    }


def chess_machines(listxml, selection):
    """The chess computers of a machine list, by key."""
    folders = set(selection["source_folders"])
    files = set(selection["source_files"])
    excluded = re.compile(selection["exclude_descriptions"], re.IGNORECASE)
    machines = {}
    for _, element in ElementTree.iterparse(listxml):
        if element.tag != "machine":
            continue
        if element.get("isdevice") != "yes" and element.get("runnable") != "no":
            record = machine_record(element)
            source = record["source"]
            wanted = record["sensorboard"] or source.split("/")[0] in folders or source in files
            if wanted and not excluded.search(record["description"]):
                machines[record["key"]] = record
        element.clear()
    return machines


def brand_of(machine, rules):
    for rule in rules:
        if machine["source"].split("/")[0] in rule.get("source_folders", []):
            return rule["brand_id"]
        if machine["source"] in rule.get("source_files", []):
            return rule["brand_id"]
        if any(word in machine["manufacturer"] for word in rule.get("manufacturer_words", [])):
            return rule["brand_id"]
    raise SystemExit(f"no brand for {machine['key']} ({machine['manufacturer']}, {machine['source']})")


def hardware_of(machine):
    hardware = {}
    if machine["cpu"]:
        hardware["cpu"] = machine["cpu"]
    if machine["clock"] and int(machine["clock"]) > 0:
        hardware["clock_mhz"] = megahertz(machine["clock"])
    if machine["rom_bytes"]:
        kilobytes = machine["rom_bytes"] / 1024
        hardware["rom_kb"] = int(kilobytes) if kilobytes == int(kilobytes) else round(kilobytes, 2)
    return hardware


def machine_sources(machine, release):
    return [
        f"MAME {release} machine list, entry {machine['key']} (mame -listxml {machine['key']}): "
        f"name, year, maker, main processor, clock and ROM sizes — {RELEASE_URL.format(release=release.replace('.', ''))}",
        f"MAME {release} driver {machine['source']} — "
        + DRIVER_URL.format(release=release.replace('.', ''), source=machine['source']),
    ]


def unsourced(database):
    """Why a record tells something no source stands behind; empty when every fact is cited."""
    faults = []
    for kind, records in (("brand", database["brands"]), ("computer", database["computers"])):
        for record in records:
            sources = record.get("sources") or []
            if any(record.get(field) for field in TOLD_FIELDS) and not sources:
                faults.append(f"{kind} {record['id']} tells facts without a source")
            faults += [f"{kind} {record['id']} cites a source without an address: {source}"
                       for source in sources if "https://" not in source and "http://" not in source]
    return faults


def family_root(key, machines):
    seen = set()
    while machines[key]["parent"] in machines and key not in seen:
        seen.add(key)
        key = machines[key]["parent"]
    return key


def split_families(families, splits):
    """Gives a clone its own family where the emulator files a distinct product, program or processor
    generation under another machine's name; the first key of each split names the new family."""
    family_of = {key: root for root, members in families.items() for key in members}
    for keys in splits.values():
        for key in keys:
            if key not in family_of or family_of[key] == key:
                raise SystemExit(f"cannot split {key}: not a clone in the machine list")
            families[family_of[key]].remove(key)
            families.setdefault(keys[0], []).append(key)


def build(machines, facts, release):
    rules = facts["brand_rules"]
    families = {}
    for key in sorted(machines):
        families.setdefault(family_root(key, machines), []).append(key)
    split_families(families, facts["family_splits"])

    computers, variants = [], []
    for root, members in sorted(families.items()):
        parent = machines[root]
        members.sort(key=lambda key: (key != root, key))
        computer = {
            "id": root,
            "brand_id": brand_of(parent, rules),
            "title": SET_SUFFIX.sub("", parent["description"]),
            "manufacturer": parent["manufacturer"],
            "year": int(parent["year"]) if parent["year"].isdigit() else parent["year"],
            "hardware": hardware_of(parent),
            "emulator_ids": members,
            "sources": machine_sources(parent, release),
        }
        computers.append(computer)
        variants += [{"emulator_id": key, "computer_id": root, "display_name": machines[key]["description"]}
                     for key in members]

    computers += facts["extra_computers"]
    variants += facts["extra_variants"]
    by_id = {computer["id"]: computer for computer in computers}
    for extra in facts["extra_variants"]:
        family = by_id[extra["computer_id"]]
        if extra["emulator_id"] not in family["emulator_ids"]:
            family["emulator_ids"].append(extra["emulator_id"])
    for family_id, told in facts["computer_facts"].items():
        family = by_id[family_id]
        # The driver's own notes, cited at the commit they were read from, stand in for the bare driver line.
        cited = " ".join(told.get("sources", []))
        sources = [source for source in family.get("sources", [])
                   if not ((driver := DRIVER_LINE.match(source)) and f"src/mame/{driver[1]} (" in cited)]
        sources += told.get("sources", [])
        family.update(told)
        family["sources"] = list(dict.fromkeys(sources))
    names = facts["display_names"]
    for variant in variants:
        variant["display_name"] = names.get(variant["emulator_id"], variant["display_name"])

    used_brands = {computer["brand_id"] for computer in computers}
    brands = [brand for brand in facts["brands"] if brand["id"] in used_brands]
    missing = used_brands - {brand["id"] for brand in brands}
    if missing:
        raise SystemExit(f"brands without a record: {sorted(missing)}")
    return {
        "schema_version": SCHEMA_VERSION,
        "generated_from": f"MAME {release} -listxml and tools/history_db/facts.json",
        "brands": brands,
        "computers": sorted(computers, key=lambda computer: computer["id"]),
        "variants": sorted(variants, key=lambda variant: variant["emulator_id"]),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--listxml", type=Path, help="a saved `mame -listxml` output")
    parser.add_argument("--mame", help="the emulator to run when no --listxml is given")
    parser.add_argument("--output", type=Path, default=DEFAULT_OUTPUT)
    parser.add_argument("--check", type=Path, help="verify the sources of a written database and stop")
    arguments = parser.parse_args()
    if arguments.check:
        faults = unsourced(json.loads(arguments.check.read_text(encoding="utf-8")))
        raise SystemExit("\n".join(faults) if faults else 0)

    facts = json.loads(FACTS_FILE.read_text(encoding="utf-8"))
    if arguments.listxml:
        listxml = arguments.listxml.open("rb")
    else:
        import io
        listxml = io.BytesIO(run_listxml(arguments.mame))
    with listxml:
        head = listxml.read(65536).decode("utf-8", "replace")
        listxml.seek(0)
        release = re.search(r'build="([0-9.]+)', head)
        machines = chess_machines(listxml, facts["selection"])
    database = build(machines, facts, release.group(1) if release else "unknown")

    for key in facts["must_resolve"]:
        if not any(variant["emulator_id"] == key for variant in database["variants"]):
            raise SystemExit(f"catalogue key {key} is not in the database")
    faults = unsourced(database)
    if faults:
        raise SystemExit("\n".join(faults))
    arguments.output.parent.mkdir(parents=True, exist_ok=True)
    arguments.output.write_text(json.dumps(database, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
    with_story = sum(1 for computer in database["computers"] if computer.get("story"))
    print(f"{arguments.output}: {len(database['computers'])} families, {len(database['variants'])} variants, "
          f"{len(database['brands'])} manufacturers, {with_story} families with a story", file=sys.stderr)


if __name__ == "__main__":
    main()
