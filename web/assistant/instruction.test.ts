import { describe, expect, it } from "vitest";
import { cloneDefaultSettings, type AppSettings } from "../settings/model";
import { buildInstruction } from "./instruction";

const withSettings = (change: Partial<AppSettings>) => buildInstruction({ ...cloneDefaultSettings(), ...change });

describe("buildInstruction", () => {
  it("with the defaults is 245 code units and is not cut", () => {
    const text = buildInstruction(cloneDefaultSettings());
    expect(text).toBe(
      "Preserve meaning, grammar and authorial voice. Consider precision, repetition. Register: natural. Genres: . " +
        "Intensity preference: unchanged. brief explanations. Return only useful, natural, supported alternatives. Abstain when the original fits.",
    );
    expect(text).toHaveLength(245);
  });

  it("names every preference in its place", () => {
    expect(
      withSettings({
        categories: ["sense"],
        register: "literary",
        genres: ["essay", "memoir"],
        intensity: 4,
        detail: "detailed",
      }),
    ).toBe(
      "Preserve meaning, grammar and authorial voice. Consider sense. Register: literary. Genres: essay, memoir. " +
        "Intensity preference: 4. detailed explanations. Return only useful, natural, supported alternatives. Abstain when the original fits.",
    );
  });

  it("cuts to 350 code units from the end, dropping the closing sentences first", () => {
    const text = withSettings({ genres: ["g".repeat(100), "h".repeat(100)] });
    expect(text).toHaveLength(350);
    expect(text).toMatch(
      /^Preserve meaning, grammar and authorial voice\. Consider precision, repetition\. Register: natural\. Genres: g{100}, h{100}\. Intensity/,
    );
    expect(text).not.toContain("Abstain");
  });

  it("fits 147 code units of variable pieces exactly and cuts one more", () => {
    // Variable pieces with the defaults: 21 + 7 + 9 + 5 = 42 code units; a genre brings the rest.
    expect(withSettings({ genres: ["x".repeat(105)] })).toHaveLength(350);
    expect(withSettings({ genres: ["x".repeat(105)] })).toMatch(/fits\.$/);
    expect(withSettings({ genres: ["x".repeat(106)] })).toHaveLength(350);
    expect(withSettings({ genres: ["x".repeat(106)] })).toMatch(/fits$/);
  });

  it("may end on a lone high surrogate, which the request's JSON writes as an escape", () => {
    // Pieces before the genre: 56 + 21 + 12 + 7 + 10 = 106 code units; 243 letters then put the emoji's first half at 350.
    const text = withSettings({ genres: ["x".repeat(99), "x".repeat(99), `${"x".repeat(41)}😀`] });
    expect(text).toHaveLength(350);
    expect(text.charCodeAt(349)).toBe(0xd83d);
    expect(JSON.stringify({ instruction: text })).toMatch(/\\ud83d"}$/);
  });
});
