// A window's page for tests: the program's commands answered in memory, the service scripted.
import { createPage } from "../app/page";
import { createNative } from "../desktop/native";
import type { Transport } from "../service/client";
import { FakeDesktop } from "./fakeDesktop";
import { MemoryCredentials } from "./memoryCredentials";
import { ScriptedTransport } from "./scriptedTransport";

export const SERVICE = "http://127.0.0.1:47815";
export const PAIR = {
  challenge: "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM",
  verifier: "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk",
};

export function testPage(
  options: {
    desktop?: boolean;
    assistant?: boolean;
    token?: string | null;
    transport?: Transport;
    userAgent?: string;
  } = {},
) {
  const {
    desktop = true,
    assistant = false,
    token = null,
    userAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64)",
  } = options;
  const credentials = new MemoryCredentials(token);
  const saved: { settings: unknown }[] = [];
  const bridge = desktop
    ? new FakeDesktop(
        {
          credential_get: () => credentials.get(),
          credential_set: (args) => credentials.set(String(args.token)),
          credential_clear: (args) => credentials.clear(args.expected as string | null),
          pkce_generate: () => PAIR,
          settings_get: () => null,
          settings_set: (args) => void saved.push({ settings: args.settings }),
          set_shortcut: () => null,
          clear_capture: () => null,
          hide_assistant: () => null,
          "plugin:opener|open_url": () => null,
        },
        assistant ? "assistant" : "main",
      )
    : null;
  const net = new ScriptedTransport();
  const page = createPage({
    native: createNative(bridge),
    isAssistantWindow: assistant,
    serviceOrigin: SERVICE,
    transport: options.transport ?? net.transport,
    userAgent,
  });
  return { page, bridge, net, credentials, saved };
}
