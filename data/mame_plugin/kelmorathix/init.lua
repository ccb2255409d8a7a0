-- The console's tap into an emulated chess computer.
--
-- Prints, beside the UCI dialogue on standard output, the lines the console decodes: the display
-- RAM of every HD44780 character LCD ("lcd {tag} = {hex}") and every watched byte
-- ("mem.{address} = {value}"), each when it changes. The machine's own outputs (digits, lamps)
-- come from the emulator's "-output console".
--
-- Carries out the command file named by KELMORATHIX_COMMANDS, one command a line, times in
-- frames: "clear", "wait {frames}", "press {port} {mask} {hold} {gap}",
-- "watch {device} {space} {address} {count}". The console replaces the whole file each time;
-- a new content is taken up within POLL_FRAMES. A port or device that does not exist is
-- reported on standard error and skipped; the machine runs on.
local exports = {
	name = "kelmorathix",
	version = "1.0",
	description = "KELMORATHIX 3100 display tap",
	license = "BSD-3-Clause",
	author = { name = "KELMORATHIX 3100" } }

local kelmorathix = exports

-- Six frames are 0.1 s: the console allows 0.15 s for a new command file.
local POLL_FRAMES = 6
-- The command file is a few hundred short lines; anything larger is not ours.
local MAX_COMMAND_BYTES = 65536
-- The two rows of an HD44780's display RAM sit at 0 to 39 and 64 to 103.
local DDRAM_BYTES = 104

function kelmorathix.startplugin()
	local command_path = os.getenv("KELMORATHIX_COMMANDS")
	local last_content = nil
	local pending = {}
	local current = nil       -- the command being carried out: {kind, frames, field}
	local watches = {}        -- key -> {space, address, count, last = {}}
	local lcds = nil          -- tag -> ddram item, found at the first frame
	local last_lcd = {}
	local frame = 0

	local function note(text)
		io.stderr:write("kelmorathix: " .. text .. "\n")
		io.stderr:flush()
	end

	local function say(text)
		io.stdout:write(text .. "\n")
		io.stdout:flush()
	end

	local function release()
		if current and current.field then
			pcall(function() current.field:clear_value() end)
		end
		current = nil
	end

	local function read_commands()
		if not command_path or command_path == "" then return end
		local file = io.open(command_path, "rb")
		if not file then return end
		local content = file:read(MAX_COMMAND_BYTES + 1)
		file:close()
		if not content or #content > MAX_COMMAND_BYTES or content == last_content then return end
		last_content = content
		for line in content:gmatch("[^\n]+") do
			local words = {}
			for word in line:gmatch("%S+") do words[#words + 1] = word end
			if words[1] == "clear" then
				release()
				pending = {}
				watches = {}
			elseif words[1] then
				pending[#pending + 1] = words
			end
		end
	end

	local function find_field(port_tag, mask)
		local port = manager.machine.ioport.ports[port_tag]
		if not port then return nil end
		for _, field in pairs(port.fields) do
			if field.mask & mask ~= 0 then return field end
		end
		return nil
	end

	local function add_watch(words)
		local device = manager.machine.devices[words[2] or ""]
		local space = device and device.spaces[words[3] or ""]
		local address = tonumber(words[4] or "", 16)
		local count = tonumber(words[5] or "")
		if not space or not address or not count or count < 1 or count > 16 then
			note("no memory " .. table.concat(words, " ", 2) .. ", watch skipped")
			return
		end
		watches[table.concat(words, " ", 2)] = { space = space, address = address, count = count, last = {} }
	end

	-- Starts the next command; a wait or a press occupies the frames that follow.
	local function next_command()
		while #pending > 0 do
			local words = table.remove(pending, 1)
			local kind = words[1]
			if kind == "wait" then
				current = { kind = "wait", frames = tonumber(words[2]) or 0 }
				return
			elseif kind == "press" then
				local mask = tonumber(words[3] or "")
				local field = mask and find_field(words[2] or "", mask)
				if field then
					field:set_value(1)
					note("pressed " .. words[2] .. " " .. words[3])
					current = { kind = "hold", frames = tonumber(words[4]) or 0, field = field,
						gap = tonumber(words[5]) or 0 }
					return
				end
				note("no key " .. (words[2] or "?") .. " " .. (words[3] or "?") .. ", press skipped")
			elseif kind == "watch" then
				add_watch(words)
			else
				note("unknown command " .. kind .. ", skipped")
			end
		end
	end

	local function step_commands()
		if current then
			current.frames = current.frames - 1
			if current.frames > 0 then return end
			if current.kind == "hold" then
				current.field:clear_value()
				current = { kind = "wait", frames = current.gap }
				if current.frames > 0 then return end
			end
			current = nil
		end
		next_command()
	end

	local function report_watches()
		for _, watch in pairs(watches) do
			for i = 0, watch.count - 1 do
				local ok, value = pcall(function() return watch.space:read_u8(watch.address + i) end)
				if ok and watch.last[i] ~= value then
					watch.last[i] = value
					say(string.format("mem.%04x = %d", (watch.address + i) & 0xFFFF, value))
				end
			end
		end
	end

	local function find_lcds()
		lcds = {}
		for tag, device in pairs(manager.machine.devices) do
			if device.shortname and device.shortname:match("^hd44780") or device.shortname == "ks0066" then
				for name, index in pairs(device.items or {}) do
					if name:match("ddram") then lcds[tag] = emu.item(index) end
				end
			end
		end
	end

	local function report_lcds()
		for tag, item in pairs(lcds) do
			local ok, hex = pcall(function()
				local bytes = {}
				for i = 0, DDRAM_BYTES - 1 do bytes[#bytes + 1] = string.format("%02x", item:read(i)) end
				return table.concat(bytes)
			end)
			if ok and last_lcd[tag] ~= hex then
				last_lcd[tag] = hex
				say("lcd " .. tag .. " = " .. hex)
			end
		end
	end

	local function on_frame()
		frame = frame + 1
		if frame % POLL_FRAMES == 1 then read_commands() end
		step_commands()
		report_watches()
		if not lcds then find_lcds() end
		report_lcds()
	end

	if emu.add_machine_frame_notifier then
		kelmorathix.frame_subscription = emu.add_machine_frame_notifier(on_frame)
	else
		emu.register_frame(on_frame)
	end
end

return exports
