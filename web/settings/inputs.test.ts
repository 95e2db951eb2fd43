import { describe, expect, it } from "vitest";
import { formatList, nextTheme, numberFields, parseList, toggleCategory } from "./inputs";
import { parseSettings } from "./model";

describe("list inputs", () => {
  it.each([
    ["word, notes ,, mail ", ["word", "notes", "mail"]],
    ["w,", ["w"]],
    ["w ", ["w"]],
    [" , ,", []],
    ["", []],
    ["word,notes", ["word", "notes"]],
  ])("%j saves %j", (text, list) => {
    expect(parseList(text)).toEqual(list);
  });

  it("shows the list joined, so a trailing comma vanishes at once", () => {
    expect(formatList(parseList("a,"))).toBe("a");
    expect(formatList(["word", "notes"])).toBe("word, notes");
  });
});

describe("number inputs, then the record's own limits", () => {
  it.each([
    ["frequencyMs", "", 15000],
    ["frequencyMs", "0", 15000],
    ["frequencyMs", "-4", 15000],
    ["frequencyMs", "45", 45000],
    ["frequencyMs", "1000", 300000],
    ["delayMs", "", 500],
    ["delayMs", "100", 500],
    ["delayMs", "2500", 2500],
    ["minimumConfidence", "", 0],
    ["minimumConfidence", "0.35", 0.35],
    ["minimumConfidence", "3", 1],
    ["count", "", 1],
    ["count", "9", 5],
    ["count", "2.5", 3],
  ] as const)("%s typed %j stores %d", (key, text, value) => {
    const written = numberFields[key].write(text);
    expect(parseSettings(JSON.stringify({ version: 1, [key]: written }))[key]).toBe(value);
  });

  it("shows the interval in seconds", () => {
    expect(numberFields.frequencyMs.show(30000)).toBe(30);
  });
});

describe("category boxes and the theme button", () => {
  it.each([
    [["precision"], "sense", true, ["precision", "sense"]],
    [["sense", "precision", "sense"], "sense", false, ["precision"]],
  ])("%j with %s ticked %s gives %j", (list, word, ticked, result) => {
    expect(toggleCategory(list, word, ticked)).toEqual(result);
  });

  it.each([
    ["system", "dark"],
    ["dark", "light"],
    ["light", "dark"],
  ])("%s goes to %s", (theme, next) => {
    expect(nextTheme(theme)).toBe(next);
  });
});
