// The stand-in service against the page's own service client: every route answers what the
// page relies on, the pairing runs as the program meets it, and a revoked token is refused.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { createServiceClient, request, type ServiceClient } from "../../web/service/client";
import type { LearningProfile, PersonalLibrary, SearchReply } from "../../web/service/records";
import {
  ai,
  begin,
  feedback,
  logout,
  mutate,
  personal,
  poll,
  removeStoredToken,
  search,
  word,
} from "../../web/service/routes";
import { pagePkcePair } from "../../web/session/pkce";
import { MemoryCredentials } from "../../web/testing/memoryCredentials";
import { StandInService } from "./support/service";

let service: StandInService;
let store: MemoryCredentials;
let client: ServiceClient;

beforeAll(async () => {
  service = await StandInService.start();
});
afterAll(() => service.stop());
beforeEach(() => {
  store = new MemoryCredentials(service.issueToken());
  client = createServiceClient(service.origin, store);
});

describe("pairing", () => {
  it("hands out a ticket on its own origin, stays pending, throttles, and gives a token once approved", async () => {
    store.token = null;
    const pair = await pagePkcePair();
    const ticket = await begin(client, "windows", pair);
    expect(new URL(ticket.approvalUrl).pathname).toBe("/native/connect");
    expect(ticket).toMatchObject({ code: expect.stringMatching(/^[0-9A-F]{4}-[0-9A-F]{4}$/), expiresIn: 600 });

    expect(await poll(client, ticket)).toEqual({ pending: true });
    service.throttlePolls(1, "5");
    expect(await poll(client, ticket)).toEqual({ pending: true, waitSeconds: 5 });
    await expect(poll(client, { device: ticket.device, verifier: "x".repeat(43) })).rejects.toMatchObject({
      status: 400,
    });

    service.approve();
    const { token } = await poll(client, ticket);
    expect(token).toMatch(/^qx_native_[0-9a-f]{64}$/);
    expect(store.token).toBe(token);
    await expect(request(client, "me")).resolves.toMatchObject({ user: { display_name: "Ada Lovelace" } });

    const [start] = service.received("POST /api/native/pair").slice(-5);
    expect(start.json).toEqual({ action: "start", platform: "windows", challenge: pair.challenge });
    expect(start.headers.authorization).toBeUndefined();
  });

  it("serves the approval page with the code", async () => {
    const ticket = await begin(client, "windows", await pagePkcePair());
    const page = await fetch(ticket.approvalUrl).then((r) => r.text());
    expect(page).toContain(ticket.code);
  });
});

describe("the account's routes", () => {
  it("searches by meaning in pages of 24, with facets and filters", async () => {
    const first = await search(client, "");
    const second = await search(client, "", 2);
    expect([first.hits.length, second.hits.length, first.total]).toEqual([24, first.total - 24, first.total]);
    expect(Object.keys(first.facets)).toEqual(["pos", "genre", "mood", "intensity"]);

    const angry: SearchReply = await search(client, "", 1, { mood: ["angry"], intensity: ["5"] });
    expect(angry.hits.map((h) => h.word.word)).toEqual(["incandescent", "furious"]);
    expect((await search(client, "calm")).hits.map((h) => h.word.slug)).toContain("serene");
  });

  it("keeps a library that the page can change", async () => {
    const before: PersonalLibrary = await personal(client);
    expect(before.words.length).toBeGreaterThan(0);
    expect(before.collections.length).toBeGreaterThan(0);
    const luminous = (await search(client, "luminous")).hits[0].word;
    await mutate(client, { action: "word", wordId: luminous.id, status: "Learning" });
    await mutate(client, { action: "collection", name: "Night writing" });
    const after = await personal(client);
    expect(after.words.find((w) => w.word.id === luminous.id)?.status).toBe("Learning");
    expect(after.collections.map((c) => c.name)).toContain("Night writing");
    await expect(mutate(client, { action: "review", wordId: 999, rating: "good" })).rejects.toMatchObject({
      status: 404,
    });
  });

  it("answers the word, the word of the day, the profile, practice and preferences", async () => {
    await expect(word(client, "half-light")).resolves.toMatchObject({
      word: { slug: "half-light", senses: expect.any(Array) },
    });
    await expect(word(client, "nonexistent")).rejects.toMatchObject({ status: 404, message: "Word not found." });
    await expect(request(client, "daily")).resolves.toMatchObject({ word: { slug: "ephemeral" } });
    const profile = (await request(client, "profile")) as LearningProfile;
    expect(profile.recommendations?.length).toBe(3);
    await expect(
      request(client, "practice", {
        method: "POST",
        body: { slug: "serene", sentence: "The lake was serene.", save: true },
      }),
    ).resolves.toHaveProperty("feedback");
    await request(client, "preferences", {
      method: "POST",
      body: { register: "formal", genres: [], intensity: null, detail: "brief", count: 2 },
    });
    await expect(request(client, "preferences")).resolves.toEqual({
      preferences: { register: "formal", genres: [], intensity: null, detail: "brief", count: 2 },
    });
  });

  it("answers the three AI tools and takes feedback", async () => {
    const refined = await ai(client, {
      tool: "refine",
      passage: "The results were very good.",
      start: 17,
      end: 26,
      instruction: "Be brief.",
    });
    expect(refined.suggestions.map((s) => s.replacement)).toEqual(["excellent", "outstanding", "impressive", "superb"]);
    const none = await ai(client, { tool: "refine", passage: "Hello there", start: 0, end: 5, instruction: "" });
    expect(none).toMatchObject({ suggestions: [], message: "No supported improvement was found." });
    const mood = await ai(client, { tool: "mood", mood: "calm", intensity: 1, context: "", instruction: "" });
    expect(mood.suggestions.length).toBeGreaterThan(2);
    const compared = await ai(client, { tool: "compare", words: ["terse", "laconic"], context: "", instruction: "" });
    expect(compared.suggestions.map((s) => s.form)).toEqual(["terse", "laconic"]);
    await feedback(client, refined.id!, 1, "Helpful");
    expect(service.received("PATCH /api/native/v1/ai").at(-1)?.json).toEqual({
      id: refined.id,
      index: 1,
      reason: "Helpful",
    });
  });
});

describe("revocation", () => {
  it("refuses a token after logout with 401, and the client removes it", async () => {
    const token = store.token!;
    expect(await removeStoredToken(client)).toBe(token);
    await logout(client, token);
    expect(service.tokens.get(token)).toEqual({ revoked: true });
    const other = new MemoryCredentials(token);
    const stale = createServiceClient(service.origin, other);
    await expect(request(stale, "me")).rejects.toMatchObject({
      status: 401,
      message: "Your Quillory session has ended. Connect your account again.",
    });
    expect(other.token).toBeNull();
  });
});
